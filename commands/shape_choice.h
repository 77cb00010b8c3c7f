// Which shape below a selected transform morlak writes when extendToShape
// leaves the path at the transform: a deformed or skinned mesh keeps its
// original shape beside the deformed one, as an intermediate object, so the
// transform has two shapes and extendToShape refuses it.
#pragma once

#include "maya_forward.h"

#include <maya/MDagPath.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

// When `path` ends at a transform with exactly one mesh or NURBS surface
// shape that is not an intermediate object, extends the path to it. Leaves
// a path at a shape as it is, and a transform without such a shape too (its
// caller says there is nothing to write). With several such shapes, leaves
// the path, gives their names (partial path names, ", " between them) in
// `several` and returns kFailure.
MStatus extendToWrittenShape(MDagPath& path, MString& several);
