#include <maya/MFnMesh.h>

#include <memory>
#include <utility>

#include "scene/builtin_types.h"
#include "scene/scene.h"
#include "scene/shape_access.h"
#include "scene/transform_math.h"

namespace {

void report(MStatus* ReturnStatus, MStatus status)
{
    if (ReturnStatus != nullptr) {
        *ReturnStatus = status;
    }
}

// Both spaces return the stored points unchanged, with no matrix applied.
bool isObjectSpace(MSpace::Space space)
{
    return space == MSpace::kObject || space == MSpace::kTransform;
}

bool isDefaultSet(const MString* uvSet)
{
    // A null pointer means the caller named no set, as getUVs allows.
    return uvSet == nullptr || *uvSet == host::kDefaultUVSet;
}

}  // namespace

MFnMesh::MFnMesh(const MObject& meshOrData, MStatus* ReturnStatus)
{
    report(ReturnStatus, setObject(meshOrData));
}

MFnMesh::MFnMesh(const MDagPath& path, MStatus* ReturnStatus)
{
    report(ReturnStatus, setObject(path));
}

MFnMesh::~MFnMesh() = default;

MStatus MFnMesh::setObject(const MObject& meshOrData)
{
    std::shared_ptr<const host::MeshGeometry> geometry;
    // All three members are reset before the check, so a failed attach leaves nothing of the
    // previous mesh. Attaching by object also leaves hasPath_ false, even for a shape in the
    // scene.
    object_ = MObject();
    path_ = MDagPath();
    hasPath_ = false;
    // Called only for its status here; the geometry it finds is dropped because later queries
    // fetch it again.
    const MStatus status = host::meshGeometryOf(meshOrData, geometry);
    if (status) {
        object_ = meshOrData;
    }
    return status;
}

MStatus MFnMesh::setObject(const MDagPath& path)
{
    const MStatus status = host::attachToShapeOfPath(path, host::isMeshShape, object_, path_);
    // Follows the status, so a failed attach also bars world-space reads that an earlier path
    // allowed.
    hasPath_ = static_cast<bool>(status);
    return status;
}

MObject MFnMesh::object(MStatus* ReturnStatus) const
{
    report(ReturnStatus, object_.isNull() ? MS::kFailure : MS::kSuccess);
    return object_;
}

MStatus MFnMesh::getPath(MDagPath& path) const
{
    if (!hasPath_) {
        return MS::kFailure;
    }
    path = path_;
    return MS::kSuccess;
}

MObject MFnMesh::create(int numVertices, int numPolygons, const MPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects, MObject parentOrOwner,
                        MStatus* ReturnStatus)
{
    host::MeshData* data = host::meshDataOf(parentOrOwner);
    host::DependNode* parent = host::liveNodeOf(parentOrOwner);
    if (!parentOrOwner.isNull() && data == nullptr && (parent == nullptr || !host::isTransform(*parent))) {
        report(ReturnStatus, MS::kInvalidParameter);
        return MObject();
    }
    auto geometry = std::make_shared<host::MeshGeometry>();
    const MStatus built =
        host::buildMeshGeometry(numVertices, numPolygons, vertexArray, polygonCounts, polygonConnects, *geometry);
    if (!built) {
        report(ReturnStatus, built);
        return MObject();
    }

    if (data != nullptr) {
        data->geometry = std::move(geometry);
        setObject(parentOrOwner);
        report(ReturnStatus, MS::kSuccess);
        return parentOrOwner;
    }
    const host::Created created = host::createNode(host::findNodeType(host::kMeshType), std::string(), parent);
    if (!created.node) {
        report(ReturnStatus, MS::kFailure);
        return MObject();
    }
    host::setShapeMesh(*created.node, std::move(geometry));
    MDagPath shapePath;
    MDagPath::getAPathTo(created.node->self(), shapePath);
    setObject(shapePath);
    report(ReturnStatus, MS::kSuccess);
    return created.transform ? created.transform->self() : created.node->self();
}

namespace {

// The geometry the function set looks at now; empty with a failure when it
// is attached to nothing.
std::shared_ptr<const host::MeshGeometry> geometryOf(const MObject& object, MStatus& status)
{
    // Starts at the empty mesh because callers such as numVertices dereference the result before
    // they look at the status.
    std::shared_ptr<const host::MeshGeometry> geometry = host::emptyMesh();
    status = object.isNull() ? MStatus(MS::kFailure) : host::meshGeometryOf(object, geometry);
    return geometry;
}

}  // namespace

int MFnMesh::numVertices(MStatus* ReturnStatus) const
{
    MStatus status;
    const int count = geometryOf(object_, status)->numVertices();
    report(ReturnStatus, status);
    return count;
}

int MFnMesh::numPolygons(MStatus* ReturnStatus) const
{
    MStatus status;
    const int count = geometryOf(object_, status)->numPolygons();
    report(ReturnStatus, status);
    return count;
}

int MFnMesh::numFaceVertices(MStatus* ReturnStatus) const
{
    MStatus status;
    const int count = geometryOf(object_, status)->numFaceVertices();
    report(ReturnStatus, status);
    return count;
}

int MFnMesh::numUVs(MStatus* ReturnStatus) const
{
    MStatus status;
    const int count = geometryOf(object_, status)->numUVs();
    report(ReturnStatus, status);
    return count;
}

int MFnMesh::numUVs(const MString& uvSet, MStatus* ReturnStatus) const
{
    // A name other than the default set is refused before the attachment is looked at, so it gives
    // kInvalidParameter even on a detached function set.
    if (!isDefaultSet(&uvSet)) {
        report(ReturnStatus, MS::kInvalidParameter);
        return 0;
    }
    return numUVs(ReturnStatus);
}

MStatus MFnMesh::getCurrentUVSetName(MString& uvSet) const
{
    if (object_.isNull()) {
        return MS::kFailure;
    }
    uvSet = host::kDefaultUVSet;
    return MS::kSuccess;
}

MStatus MFnMesh::getPoints(MPointArray& vertexArray, MSpace::Space space) const
{
    if (space != MSpace::kWorld && !isObjectSpace(space)) {
        return MS::kInvalidParameter;
    }
    if (space == MSpace::kWorld && !hasPath_) {
        return MS::kInvalidParameter;
    }
    MStatus status;
    const std::shared_ptr<const host::MeshGeometry> geometry = geometryOf(object_, status);
    if (!status) {
        return status;
    }
    MMatrix toWorld;
    if (space == MSpace::kWorld) {
        host::DependNode* shape = host::liveNodeOf(object_);
        if (shape == nullptr) {
            return MS::kFailure;
        }
        toWorld = host::inclusiveMatrix(*shape);
    }
    vertexArray.setLength(static_cast<unsigned int>(geometry->points.size()));
    // Written through the storage: a library call per element costs more
    // than the copy.
    MPoint* out = vertexArray.length() ? &vertexArray[0] : nullptr;
    for (std::size_t i = 0; i < geometry->points.size(); ++i) {
        out[i] = space == MSpace::kWorld ? geometry->points[i] * toWorld : geometry->points[i];
    }
    return MS::kSuccess;
}

MStatus MFnMesh::getPoint(int vertexId, MPoint& point, MSpace::Space space) const
{
    MPointArray points;
    // Copies, and for world space transforms, the whole mesh to read one point; for many vertices
    // a single getPoints is cheaper.
    const MStatus status = getPoints(points, space);
    if (!status) {
        return status;
    }
    if (vertexId < 0 || static_cast<unsigned int>(vertexId) >= points.length()) {
        return MS::kInvalidParameter;
    }
    point = points[static_cast<unsigned int>(vertexId)];
    return MS::kSuccess;
}

MStatus MFnMesh::getPolygonVertices(int polygonId, MIntArray& vertexList) const
{
    MStatus status;
    const std::shared_ptr<const host::MeshGeometry> geometry = geometryOf(object_, status);
    if (!status) {
        return status;
    }
    if (polygonId < 0 || polygonId >= geometry->numPolygons()) {
        return MS::kInvalidParameter;
    }
    const std::size_t polygon = static_cast<std::size_t>(polygonId);
    // Vertex ids of all polygons lie end to end in polygonConnects. With counts 4 and 3 and starts
    // 0 and 4, polygon 1 reads entries 4, 5 and 6.
    const int start = geometry->polygonStarts[polygon];
    vertexList.clear();
    for (int i = 0; i < geometry->polygonCounts[polygon]; ++i) {
        vertexList.append(geometry->polygonConnects[static_cast<std::size_t>(start + i)]);
    }
    return MS::kSuccess;
}

MStatus MFnMesh::getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet) const
{
    if (!isDefaultSet(uvSet)) {
        return MS::kInvalidParameter;
    }
    MStatus status;
    const std::shared_ptr<const host::MeshGeometry> geometry = geometryOf(object_, status);
    if (!status) {
        return status;
    }
    uArray.setLength(static_cast<unsigned int>(geometry->u.size()));
    vArray.setLength(static_cast<unsigned int>(geometry->v.size()));
    float* u = uArray.length() ? &uArray[0] : nullptr;
    float* v = vArray.length() ? &vArray[0] : nullptr;
    for (std::size_t i = 0; i < geometry->u.size(); ++i) {
        u[i] = geometry->u[i];
        v[i] = geometry->v[i];
    }
    return MS::kSuccess;
}

MFnMesh::MFnMesh() = default;
