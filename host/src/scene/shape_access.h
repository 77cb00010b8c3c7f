// What the geometry function sets share: finding the shape a path or an
// object stands for, and reading its geometry.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <memory>

#include "depend_node.h"
#include "mesh_geometry.h"

namespace host {

// The shape of the kind `isKind` accepts that the path ends at, or the one
// such shape directly below the transform it ends at; nullptr otherwise.
DependNode* shapeOfPath(const MDagPath& path, bool (*isKind)(const DependNode&));

// What a geometry function set attaches to when given a path: the shape as
// shapeOfPath finds it, and the path to that shape itself. kInvalidParameter
// when there is no such shape, with both left null.
MStatus attachToShapeOfPath(const MDagPath& path, bool (*isKind)(const DependNode&), MObject& shape,
                            MDagPath& shapePath);

// The geometry of a mesh shape node or mesh data; kInvalidParameter for
// anything else (and `geometry` is left alone).
MStatus meshGeometryOf(const MObject& meshOrData, std::shared_ptr<const MeshGeometry>& geometry);

}  // namespace host
