// The cache library's blend applied to the host's point arrays.
#pragma once

#include <maya/MPointArray.h>

// Moves each of the first min(points, nextPoints) points of `points` by
// `weight` toward its counterpart in `nextPoints` (meshcache::blendPoints:
// difference, scale, add; w untouched). Points past the shorter array keep
// their positions; neither array is read or written beyond its length.
void blendHostPoints(MPointArray& points, const MPointArray& nextPoints, double weight);
