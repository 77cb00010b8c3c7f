// Matrices of transforms: scale, then rotation about X, Y and Z in that
// order, then translation, for points as row vectors.
#pragma once

#include <maya/MMatrix.h>

#include "depend_node.h"

namespace host {

// Rotation angles in radians.
MMatrix composeTransform(const double translate[3], const double rotate[3], const double scale[3]);
// A transform node's own matrix (its attributes evaluated); the identity
// for any other node.
MMatrix localMatrix(DependNode& node);
// Object to world: the node's own matrix, then its parents' up to the root.
MMatrix inclusiveMatrix(DependNode& node);
// The parents' part alone.
MMatrix exclusiveMatrix(DependNode& node);

}  // namespace host
