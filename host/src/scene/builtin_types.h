// The host's own node types, and where their attributes sit.
#pragma once

#include <maya/MStatus.h>

#include <memory>

#include "depend_node.h"
#include "mesh_geometry.h"

namespace host {

// Attribute indices of the host's types, in the order they are made.
namespace transform_attr {
constexpr int translate = 0;  // children translateX .. translateZ at 1..3
constexpr int rotate = 4;     // 5..7, radians
constexpr int scale = 8;      // 9..11
constexpr int visibility = 12;
}  // namespace transform_attr

namespace mesh_attr {
constexpr int inMesh = 0;
constexpr int outMesh = 1;
}  // namespace mesh_attr

namespace time_attr {
constexpr int outTime = 0;
}  // namespace time_attr

// Type names of the host's types.
extern const char* const kTransformType;
extern const char* const kMeshType;
extern const char* const kNurbsSurfaceType;
extern const char* const kCameraType;
extern const char* const kTimeType;
// The attribute of every DAG node that marks it an intermediate object.
extern const char* const kIntermediateObject;

bool isTransform(const DependNode& node);
bool isMeshShape(const DependNode& node);
bool isNurbsShape(const DependNode& node);
// True for a DAG node whose intermediateObject is on.
bool isIntermediateObject(const DependNode& node);

// The geometry a mesh shape has now: its inMesh, pulled through a
// connection when there is one. A failed pull gives the geometry the shape
// had before (empty when none) and the failure.
MStatus currentMesh(DependNode& shape, std::shared_ptr<const MeshGeometry>& geometry);
// Gives an unconnected mesh shape its own geometry.
void setShapeMesh(DependNode& shape, std::shared_ptr<const MeshGeometry> geometry);

}  // namespace host
