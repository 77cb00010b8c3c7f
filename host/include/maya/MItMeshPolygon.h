// Iterates over the polygons of a mesh in index order. The iterator sees the
// mesh as it was when the iterator was made (or last reset).
#pragma once

#include <maya/MTypes.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

namespace host {
struct MeshGeometry;
}

class MAPI_OPENMAYA MItMeshPolygon {
public:
#if MAYA_API_VERSION >= 700
    typedef unsigned int Count;
#else
    typedef int Count;
#endif

    // Over every polygon of the mesh shape the path ends at. A component
    // is not supported: it gives kInvalidParameter, as does a path that
    // does not end at a mesh; the iterator is then done at once.
    MItMeshPolygon(const MDagPath& polyObject, MObject& component = MObject::kNullObj, MStatus* ReturnStatus = NULL);
    // Over a mesh shape node or mesh data.
    MItMeshPolygon(const MObject& polyObject, MStatus* ReturnStatus = NULL);
    MItMeshPolygon(const MItMeshPolygon& other);
    MItMeshPolygon& operator=(const MItMeshPolygon& other);
    virtual ~MItMeshPolygon();

    MStatus reset();
    bool isDone(MStatus* ReturnStatus = NULL);
    MStatus next();
    // Number of polygons.
    Count count(MStatus* ReturnStatus = NULL);

    Count index(MStatus* ReturnStatus = NULL);
    Count polygonVertexCount(MStatus* ReturnStatus = NULL);
    // Vertex ids of the polygon in winding order.
    MStatus getVertices(MIntArray& vertices);
    // The mesh vertex id of the polygon's local vertex.
    Count vertexIndex(int localVertex, MStatus* ReturnStatus = NULL);
    // The UV id of the polygon's local vertex in the set (current when
    // NULL). kInvalidParameter, `index` untouched, when that face-vertex
    // has no UV or localVertex is out of range.
    MStatus getUVIndex(int localVertex, int& index, const MString* uvSet = NULL);
    bool hasUVs(MStatus* ReturnStatus = NULL) const;

private:
    MStatus attach(const MObject& polyObject);

    MObject mesh_;
    struct Geometry;
    Geometry* geometry_;
    int current_;
    // Room the real iterator uses for its own state.
    void* reserved_[7];
};
