// Polygon mesh geometry as the scene keeps it: points, polygons as runs of
// vertex ids, and at most one UV set ("map1").
#pragma once

#include <maya/MFn.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>

#include "foundation/object_access.h"
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

#include <memory>
#include <vector>

namespace host {

struct MeshGeometry {
    std::vector<MPoint> points;
    std::vector<int> polygonCounts;
    std::vector<int> polygonStarts;  // first face-vertex of each polygon
    std::vector<int> polygonConnects;
    // UVs of "map1". uvIds has one entry per face-vertex (-1: none) or is
    // empty when no face-vertex has a UV.
    std::vector<float> u;
    std::vector<float> v;
    std::vector<int> uvIds;

    int numVertices() const { return static_cast<int>(points.size()); }
    int numPolygons() const { return static_cast<int>(polygonCounts.size()); }
    int numFaceVertices() const { return static_cast<int>(polygonConnects.size()); }
    int numUVs() const { return static_cast<int>(u.size()); }
    // The UV id of a face-vertex; -1 when it has none.
    int uvId(int faceVertex) const;
};

// The name of the one UV set a mesh can have.
extern const char* const kDefaultUVSet;

// Checks the arrays as MFnMesh::create does and, when they are good, builds
// the geometry into `out` (which is left alone otherwise). kInvalidParameter
// for a negative count, a count that disagrees with its array, a negative
// polygon size, polygon sizes that do not add up to polygonConnects' length
// or a vertex id out of range; kFailure for a polygon of fewer than three
// vertices.
MStatus buildMeshGeometry(int numVertices, int numPolygons, const MPointArray& points, const MIntArray& polygonCounts,
                          const MIntArray& polygonConnects, MeshGeometry& out);

// Fills polygonStarts from polygonCounts; the counts must be checked first.
void indexPolygons(MeshGeometry& geometry);

// Mesh data: what a mesh attribute holds. The geometry is shared by the
// copies of the data object; MFnMesh::create into the data replaces it.
class MeshData : public ObjectBase {
public:
    MeshData();
    explicit MeshData(std::shared_ptr<const MeshGeometry> geometry);
    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;

    std::shared_ptr<const MeshGeometry> geometry;
};

MeshData* meshDataOf(const MObject& object);
MObject makeMeshData(std::shared_ptr<const MeshGeometry> geometry);
// The geometry shared by all empty meshes.
const std::shared_ptr<const MeshGeometry>& emptyMesh();

}  // namespace host
