// Function set for polygon meshes: a mesh shape reached by a DAG path or as
// a node, or mesh data (as a node's mesh attribute carries it).
#pragma once

#include <maya/MTypes.h>
#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MAPI_OPENMAYA MFnMesh {
public:
    MFnMesh();
    // kInvalidParameter when the object is neither a mesh shape nor mesh data.
    MFnMesh(const MObject& meshOrData, MStatus* ReturnStatus = NULL);
    // kInvalidParameter when the path does not end at a mesh shape.
    MFnMesh(const MDagPath& path, MStatus* ReturnStatus = NULL);
    virtual ~MFnMesh();

    MStatus setObject(const MObject& meshOrData);
    MStatus setObject(const MDagPath& path);
    MObject object(MStatus* ReturnStatus = NULL) const;
    MStatus getPath(MDagPath& path) const;

    // Builds a mesh. `parentOrOwner`: none - a new transform with the mesh
    // shape below it, the transform returned; a transform - a new mesh shape
    // below it, returned; mesh data - the geometry is put inside it, which
    // is returned. Refusals, with a null object returned and nothing made:
    // kInvalidParameter when numVertices or numPolygons is negative or
    // disagrees with its array, when the polygon counts do not add up to
    // polygonConnects' length, or for a vertex id out of range; kFailure
    // for a polygon of fewer than three vertices. An empty mesh is fine.
    // On success the function set is attached to the new mesh.
    MObject create(int numVertices, int numPolygons, const MPointArray& vertexArray, const MIntArray& polygonCounts,
                   const MIntArray& polygonConnects, MObject parentOrOwner = MObject::kNullObj,
                   MStatus* ReturnStatus = NULL);

    int numVertices(MStatus* ReturnStatus = NULL) const;
    int numPolygons(MStatus* ReturnStatus = NULL) const;
    int numFaceVertices(MStatus* ReturnStatus = NULL) const;
    // In the current UV set; 0 when the mesh has no UVs.
    int numUVs(MStatus* ReturnStatus = NULL) const;
    int numUVs(const MString& uvSet, MStatus* ReturnStatus = NULL) const;
    MStatus getCurrentUVSetName(MString& uvSet) const;

    // kWorld applies the path's world matrix and fails (kInvalidParameter)
    // when the function set has no path.
    MStatus getPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
    MStatus getPoint(int vertexId, MPoint& point, MSpace::Space space = MSpace::kObject) const;
    // Vertex ids of one polygon in winding order.
    MStatus getPolygonVertices(int polygonId, MIntArray& vertexList) const;
    // U and V of every UV of the set (the current one when NULL); empty
    // arrays and success for a mesh without UVs, kInvalidParameter for a
    // set the mesh does not have.
    MStatus getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet = NULL) const;

private:
    MObject object_;
    MDagPath path_;
    bool hasPath_ = false;
    void* reserved_[4];
};
