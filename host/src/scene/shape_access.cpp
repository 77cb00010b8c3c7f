/*
 * Turns a path or object handle into the live shape node behind it and reads mesh geometry from
 * it. shapeOfPath does the search, attachToShapeOfPath wraps its answer as a handle and a path,
 * and meshGeometryOf takes mesh data as well as mesh nodes.
 */
#include "shape_access.h"

#include "builtin_types.h"

namespace host {

DependNode* shapeOfPath(const MDagPath& path, bool (*isKind)(const DependNode&))
{
    DependNode* node = liveNodeOf(path.node());
    if (node == nullptr) {
        return nullptr;
    }
    if (isKind(*node)) {
        return node;
    }
    if (!isTransform(*node)) {
        return nullptr;
    }
    // A second matching child makes the transform ambiguous, so the answer is null rather than the
    // first one found.
    DependNode* found = nullptr;
    for (const auto& child : node->children) {
        if (isKind(*child)) {
            if (found != nullptr) {
                return nullptr;
            }
            found = child.get();
        }
    }
    return found;
}

MStatus attachToShapeOfPath(const MDagPath& path, bool (*isKind)(const DependNode&), MObject& shape,
                            MDagPath& shapePath)
{
    // Cleared before the search, so that failure leaves both outputs null.
    shape = MObject();
    shapePath = MDagPath();
    DependNode* node = shapeOfPath(path, isKind);
    if (node == nullptr) {
        return MS::kInvalidParameter;
    }
    shape = node->self();
    MDagPath::getAPathTo(shape, shapePath);
    return MS::kSuccess;
}

MStatus meshGeometryOf(const MObject& meshOrData, std::shared_ptr<const MeshGeometry>& geometry)
{
    if (const MeshData* data = meshDataOf(meshOrData)) {
        geometry = data->geometry;
        return MS::kSuccess;
    }
    DependNode* node = liveNodeOf(meshOrData);
    if (node == nullptr || !isMeshShape(*node)) {
        return MS::kInvalidParameter;
    }
    // A failed pull still leaves the shape's last geometry to look at.
    currentMesh(*node, geometry);
    return MS::kSuccess;
}

}  // namespace host
