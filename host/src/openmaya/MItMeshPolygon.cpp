/*
 * Walks the polygons of a mesh by index and answers questions about the current one. attach()
 * fetches shared, read-only geometry from the host, and the queries read its flat arrays:
 * polygonStarts gives a polygon's first corner, polygonCounts its number of corners and
 * polygonConnects the vertex at each corner. Callers loop with isDone() and next(), and queries
 * about the current polygon fail once the walk is past the end. The constructors start from
 * emptyMesh(), so an iterator that could not attach still has geometry to ask.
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

// Each iterator owns one of these, while copies share the const mesh inside it.
struct MItMeshPolygon::Geometry {
    std::shared_ptr<const host::MeshGeometry> mesh;
};

MItMeshPolygon::MItMeshPolygon(const MDagPath& polyObject, MObject& component, MStatus* ReturnStatus)
    : geometry_(new Geometry{host::emptyMesh()}), current_(0), reserved_{}
{
    // Only whole meshes are walked: a component that is not null is refused, and the iterator
    // keeps the empty mesh.
    if (!component.isNull()) {
        report(ReturnStatus, MS::kInvalidParameter);
        return;
    }
    host::DependNode* shape = host::shapeOfPath(polyObject, host::isMeshShape);
    // A path that yields no mesh shape is reported without calling attach().
    report(ReturnStatus, shape != nullptr ? attach(shape->self()) : MStatus(MS::kInvalidParameter));
}

MItMeshPolygon::MItMeshPolygon(const MObject& polyObject, MStatus* ReturnStatus)
    : geometry_(new Geometry{host::emptyMesh()}), current_(0), reserved_{}
{
    report(ReturnStatus, attach(polyObject));
}

// Makes its own Geometry because each destructor deletes one; sharing the pointer would free it
// twice.
MItMeshPolygon::MItMeshPolygon(const MItMeshPolygon& other)
    : mesh_(other.mesh_), geometry_(new Geometry(*other.geometry_)), current_(other.current_), reserved_{}
{}

MItMeshPolygon& MItMeshPolygon::operator=(const MItMeshPolygon& other)
{
    // Assigns through the existing Geometry, so nothing is allocated or freed and assigning an
    // iterator to itself changes nothing.
    mesh_ = other.mesh_;
    *geometry_ = *other.geometry_;
    current_ = other.current_;
    return *this;
}

MItMeshPolygon::~MItMeshPolygon()
{
    delete geometry_;
}

MStatus MItMeshPolygon::attach(const MObject& polyObject)
{
    std::shared_ptr<const host::MeshGeometry> geometry;
    const MStatus status = host::meshGeometryOf(polyObject, geometry);
    // The object and its geometry change together and only on success, so a failed attach leaves
    // the former pair in place. The position returns to 0 in both cases.
    if (status) {
        mesh_ = polyObject;
        geometry_->mesh = geometry;
    }
    current_ = 0;
    return status;
}

MStatus MItMeshPolygon::reset()
{
    if (mesh_.isNull()) {
        return MS::kFailure;
    }
    // Fetches the geometry again instead of only rewinding, so the new pass uses what
    // meshGeometryOf() returns now.
    return attach(mesh_);
}

bool MItMeshPolygon::isDone(MStatus* ReturnStatus)
{
    report(ReturnStatus, MS::kSuccess);
    return current_ >= geometry_->mesh->numPolygons();
}

MStatus MItMeshPolygon::next()
{
    if (current_ >= geometry_->mesh->numPolygons()) {
        return MS::kFailure;
    }
    ++current_;
    return MS::kSuccess;
}

MItMeshPolygon::Count MItMeshPolygon::count(MStatus* ReturnStatus)
{
    report(ReturnStatus, MS::kSuccess);
    return static_cast<Count>(geometry_->mesh->numPolygons());
}

MItMeshPolygon::Count MItMeshPolygon::index(MStatus* ReturnStatus)
{
    // Past the end the returned index equals the polygon count, and kFailure marks it.
    report(ReturnStatus, current_ < geometry_->mesh->numPolygons() ? MS::kSuccess : MS::kFailure);
    return static_cast<Count>(current_);
}

MItMeshPolygon::Count MItMeshPolygon::polygonVertexCount(MStatus* ReturnStatus)
{
    if (current_ >= geometry_->mesh->numPolygons()) {
        report(ReturnStatus, MS::kFailure);
        return 0;
    }
    report(ReturnStatus, MS::kSuccess);
    return static_cast<Count>(geometry_->mesh->polygonCounts[static_cast<std::size_t>(current_)]);
}

MStatus MItMeshPolygon::getVertices(MIntArray& vertices)
{
    if (current_ >= geometry_->mesh->numPolygons()) {
        return MS::kFailure;
    }
    const std::size_t polygon = static_cast<std::size_t>(current_);
    const int start = geometry_->mesh->polygonStarts[polygon];
    const int size = geometry_->mesh->polygonCounts[polygon];
    // The length is set first because operator[] reaches only existing elements; whatever the
    // array held before is replaced.
    vertices.setLength(static_cast<unsigned int>(size));
    // A polygon's corners lie side by side: with start 4 and size 3 the loop copies
    // polygonConnects entries 4, 5 and 6.
    for (int i = 0; i < size; ++i) {
        vertices[static_cast<unsigned int>(i)] = geometry_->mesh->polygonConnects[static_cast<std::size_t>(start + i)];
    }
    return MS::kSuccess;
}

MItMeshPolygon::Count MItMeshPolygon::vertexIndex(int localVertex, MStatus* ReturnStatus)
{
    // The position is tested first, so polygonCounts is not read past its end. localVertex counts
    // from 0 within the polygon, so a triangle accepts 0 to 2.
    if (current_ >= geometry_->mesh->numPolygons() || localVertex < 0 ||
        localVertex >= geometry_->mesh->polygonCounts[static_cast<std::size_t>(current_)]) {
        report(ReturnStatus, MS::kInvalidParameter);
        return static_cast<Count>(-1);
    }
    report(ReturnStatus, MS::kSuccess);
    const int start = geometry_->mesh->polygonStarts[static_cast<std::size_t>(current_)];
    return static_cast<Count>(geometry_->mesh->polygonConnects[static_cast<std::size_t>(start + localVertex)]);
}

MStatus MItMeshPolygon::getUVIndex(int localVertex, int& index, const MString* uvSet)
{
    // A null uvSet means the default set, which is the only one accepted.
    if (uvSet != nullptr && *uvSet != host::kDefaultUVSet) {
        return MS::kInvalidParameter;
    }
    if (current_ >= geometry_->mesh->numPolygons() || localVertex < 0 ||
        localVertex >= geometry_->mesh->polygonCounts[static_cast<std::size_t>(current_)]) {
        return MS::kInvalidParameter;
    }
    const int id =
        geometry_->mesh->uvId(geometry_->mesh->polygonStarts[static_cast<std::size_t>(current_)] + localVertex);
    // A negative id marks a corner without a UV, and index is then left as the caller had it.
    if (id < 0) {
        return MS::kInvalidParameter;
    }
    index = id;
    return MS::kSuccess;
}

bool MItMeshPolygon::hasUVs(MStatus* ReturnStatus) const
{
    if (current_ >= geometry_->mesh->numPolygons()) {
        report(ReturnStatus, MS::kFailure);
        return false;
    }
    report(ReturnStatus, MS::kSuccess);
    const std::size_t polygon = static_cast<std::size_t>(current_);
    // One corner without a UV is enough to answer false.
    for (int i = 0; i < geometry_->mesh->polygonCounts[polygon]; ++i) {
        if (geometry_->mesh->uvId(geometry_->mesh->polygonStarts[polygon] + i) < 0) {
            return false;
        }
    }
    return true;
}
