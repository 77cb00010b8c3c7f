/*
 * Walks the polygons of one mesh by index and answers questions about the vertices and UVs of the
 * current one. Both constructors and reset() load geometry through attach(), which also rewinds.
 * geometry_ starts as host::emptyMesh(), so the methods can use it even when attaching failed.
 * Corner data is flat: a polygon's corners begin at polygonStarts and run for polygonCounts
 * entries, and that position indexes both polygonConnects and uvId().
 */
#include <maya/MItMeshPolygon.h>

#include "scene/builtin_types.h"
#include "scene/shape_access.h"

namespace {

void report(MStatus* ReturnStatus, MStatus status)
{
    if (ReturnStatus != nullptr) {
        *ReturnStatus = status;
    }
}

}  // namespace

MItMeshPolygon::MItMeshPolygon(const MDagPath& polyObject, MObject component, MStatus* ReturnStatus)
    : geometry_(host::emptyMesh())
{
    // Iterating over a component is refused. Returning here leaves the empty mesh in place.
    if (!component.isNull()) {
        report(ReturnStatus, MS::kInvalidParameter);
        return;
    }
    host::DependNode* shape = host::shapeOfPath(polyObject, host::isMeshShape);
    // The explicit MStatus gives both branches of the conditional the same type.
    report(ReturnStatus, shape != nullptr ? attach(shape->self()) : MStatus(MS::kInvalidParameter));
}

MItMeshPolygon::MItMeshPolygon(const MObject& polyObject, MStatus* ReturnStatus) : geometry_(host::emptyMesh())
{
    report(ReturnStatus, attach(polyObject));
}

MItMeshPolygon::~MItMeshPolygon() = default;

MStatus MItMeshPolygon::attach(const MObject& polyObject)
{
    std::shared_ptr<const host::MeshGeometry> geometry;
    const MStatus status = host::meshGeometryOf(polyObject, geometry);
    // Mesh and geometry are replaced together and only on success. After a failure the earlier
    // pair stays, though the position still goes back to 0.
    if (status) {
        mesh_ = polyObject;
        geometry_ = geometry;
    }
    current_ = 0;
    return status;
}

MStatus MItMeshPolygon::reset()
{
    if (mesh_.isNull()) {
        return MS::kFailure;
    }
    // Fetches the geometry again instead of only rewinding, so the walk does not rely on what was
    // loaded before.
    return attach(mesh_);
}

bool MItMeshPolygon::isDone(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return current_ >= geometry_->numPolygons();
}

MStatus MItMeshPolygon::next()
{
    // With 3 polygons, the third call moves to position 3 and succeeds, which makes isDone() true;
    // a fourth call fails and stays there.
    if (current_ >= geometry_->numPolygons()) {
        return MS::kFailure;
    }
    ++current_;
    return MS::kSuccess;
}

int MItMeshPolygon::count(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return geometry_->numPolygons();
}

MItMeshPolygon::Count MItMeshPolygon::index(MStatus* ReturnStatus) const
{
    // Past the end, the returned index equals the polygon count and comes with kFailure.
    report(ReturnStatus, current_ < geometry_->numPolygons() ? MS::kSuccess : MS::kFailure);
    return static_cast<Count>(current_);
}

MItMeshPolygon::Count MItMeshPolygon::polygonVertexCount(MStatus* ReturnStatus) const
{
    if (current_ >= geometry_->numPolygons()) {
        report(ReturnStatus, MS::kFailure);
        return 0;
    }
    report(ReturnStatus, MS::kSuccess);
    return static_cast<Count>(geometry_->polygonCounts[static_cast<std::size_t>(current_)]);
}

MStatus MItMeshPolygon::getVertices(MIntArray& vertices) const
{
    if (current_ >= geometry_->numPolygons()) {
        return MS::kFailure;
    }
    const std::size_t polygon = static_cast<std::size_t>(current_);
    // With polygon sizes 4 and 3 the starts are 0 and 4, so local vertex 2 of polygon 1 is read
    // from polygonConnects[6].
    const int start = geometry_->polygonStarts[polygon];
    const int size = geometry_->polygonCounts[polygon];
    vertices.setLength(static_cast<unsigned int>(size));
    for (int i = 0; i < size; ++i) {
        vertices[static_cast<unsigned int>(i)] = geometry_->polygonConnects[static_cast<std::size_t>(start + i)];
    }
    return MS::kSuccess;
}

int MItMeshPolygon::vertexIndex(int localVertex, MStatus* ReturnStatus) const
{
    // The position is tested first, because the last test indexes polygonCounts with it.
    if (current_ >= geometry_->numPolygons() || localVertex < 0 ||
        localVertex >= geometry_->polygonCounts[static_cast<std::size_t>(current_)]) {
        report(ReturnStatus, MS::kInvalidParameter);
        return -1;
    }
    report(ReturnStatus, MS::kSuccess);
    const int start = geometry_->polygonStarts[static_cast<std::size_t>(current_)];
    return geometry_->polygonConnects[static_cast<std::size_t>(start + localVertex)];
}

MStatus MItMeshPolygon::getUVIndex(int localVertex, int& index, const MString* uvSet) const
{
    // A null set name means the default set, the only one accepted.
    if (uvSet != nullptr && *uvSet != host::kDefaultUVSet) {
        return MS::kInvalidParameter;
    }
    if (current_ >= geometry_->numPolygons() || localVertex < 0 ||
        localVertex >= geometry_->polygonCounts[static_cast<std::size_t>(current_)]) {
        return MS::kInvalidParameter;
    }
    // uvId() takes the corner position, not the mesh vertex number. A negative id means the corner
    // has no UV, and index is then left unchanged.
    const int id = geometry_->uvId(geometry_->polygonStarts[static_cast<std::size_t>(current_)] + localVertex);
    if (id < 0) {
        return MS::kInvalidParameter;
    }
    index = id;
    return MS::kSuccess;
}

bool MItMeshPolygon::hasUVs(MStatus* ReturnStatus) const
{
    if (current_ >= geometry_->numPolygons()) {
        report(ReturnStatus, MS::kFailure);
        return false;
    }
    report(ReturnStatus, MS::kSuccess);
    const std::size_t polygon = static_cast<std::size_t>(current_);
    // One corner without a UV is enough for false, so a partly mapped polygon counts as having
    // none.
    for (int i = 0; i < geometry_->polygonCounts[polygon]; ++i) {
        if (geometry_->uvId(geometry_->polygonStarts[polygon] + i) < 0) {
            return false;
        }
    }
    return true;
}
