/*
 * Turns the arrays that describe a polygon mesh into checked geometry and wraps it in the data
 * object a mesh attribute holds. buildMeshGeometry copies the arrays, checks the copies, lets
 * indexPolygons add the start offsets and only then hands the result over. Data objects point to
 * const geometry, so several can share one, as default-made ones share emptyMesh().
 */
#include "mesh_geometry.h"

#include "foundation/array_access.h"

#include <cstdint>
#include <utility>

namespace host {

const char* const kDefaultUVSet = "map1";

int MeshGeometry::uvId(int faceVertex) const
{
    // Also covers a mesh without UVs: uvIds is then empty and every index gives -1.
    if (faceVertex < 0 || static_cast<std::size_t>(faceVertex) >= uvIds.size()) {
        return -1;
    }
    return uvIds[static_cast<std::size_t>(faceVertex)];
}

MStatus buildMeshGeometry(int numVertices, int numPolygons, const MPointArray& points, const MIntArray& polygonCounts,
                          const MIntArray& polygonConnects, MeshGeometry& out)
{
    // Must precede the casts below, which would turn a negative count into a huge unsigned one.
    if (numVertices < 0 || numPolygons < 0) {
        return MS::kInvalidParameter;
    }
    if (static_cast<unsigned int>(numVertices) != points.length() ||
        static_cast<unsigned int>(numPolygons) != polygonCounts.length()) {
        return MS::kInvalidParameter;
    }
    // The arrays' storage read in one go (a library call per element would
    // cost more than the checks), then the checks on the copies.
    MeshGeometry geometry;
    const MPoint* pointData = ArrayAccess::data(points);
    geometry.points.assign(pointData, pointData + points.length());
    const int* countData = ArrayAccess::data(polygonCounts);
    geometry.polygonCounts.assign(countData, countData + polygonCounts.length());
    const int* connectData = ArrayAccess::data(polygonConnects);
    geometry.polygonConnects.assign(connectData, connectData + polygonConnects.length());

    // Summed in 64 bits, so large counts cannot overflow an int and match the connect length by
    // accident.
    std::int64_t faceVertices = 0;
    bool tooSmall = false;
    for (const int count : geometry.polygonCounts) {
        if (count < 0) {
            return MS::kInvalidParameter;
        }
        // Only noted here, because kInvalidParameter takes precedence: counts {2, -1} return that,
        // while {2} with two valid ids ends in kFailure.
        tooSmall = tooSmall || count < 3;
        faceVertices += count;
    }
    if (faceVertices != static_cast<std::int64_t>(geometry.polygonConnects.size())) {
        return MS::kInvalidParameter;
    }
    // Ids index the points, so 0 to numVertices - 1 pass; an id repeated within a polygon is
    // accepted.
    for (const int vertex : geometry.polygonConnects) {
        if (vertex < 0 || vertex >= numVertices) {
            return MS::kInvalidParameter;
        }
    }
    if (tooSmall) {
        return MS::kFailure;
    }

    indexPolygons(geometry);
    out = std::move(geometry);
    return MS::kSuccess;
}

void indexPolygons(MeshGeometry& geometry)
{
    geometry.polygonStarts.clear();
    geometry.polygonStarts.reserve(geometry.polygonCounts.size());
    // Running sum of the counts: {4, 3, 4} gives starts {0, 4, 7}, so polygon 1 owns face-vertices
    // 4 to 6.
    int start = 0;
    for (int count : geometry.polygonCounts) {
        geometry.polygonStarts.push_back(start);
        start += count;
    }
}

// Starts with the shared empty mesh, so default-made data has a geometry to read rather than a
// null pointer.
MeshData::MeshData() : geometry(emptyMesh()) {}

MeshData::MeshData(std::shared_ptr<const MeshGeometry> geometryIn) : geometry(std::move(geometryIn)) {}

MFn::Type MeshData::apiType() const
{
    return MFn::kMeshData;
}

bool MeshData::hasFn(MFn::Type type) const
{
    return type == MFn::kData || ObjectBase::hasFn(type);
}

MeshData* meshDataOf(const MObject& object)
{
    return dynamic_cast<MeshData*>(objectImpl(object).get());
}

MObject makeMeshData(std::shared_ptr<const MeshGeometry> geometry)
{
    return makeObject(std::make_shared<MeshData>(std::move(geometry)));
}

const std::shared_ptr<const MeshGeometry>& emptyMesh()
{
    // Built on the first call, so it is ready even for a MeshData constructed during static
    // initialization.
    static const std::shared_ptr<const MeshGeometry> empty = std::make_shared<const MeshGeometry>();
    return empty;
}

}  // namespace host
