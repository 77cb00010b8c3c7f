// A path from the scene's root down to one DAG node (a transform or a shape).
#pragma once

#include <maya/MTypes.h>
#include <maya/MFn.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MAPI_OPENMAYA MDagPath {
public:
    MDagPath();
    MDagPath(const MDagPath& other);
    virtual ~MDagPath();
    MDagPath& operator=(const MDagPath& other);

    // The path to a DAG node; kInvalidParameter for a null or non-DAG object.
    static MStatus getAPathTo(const MObject& node, MDagPath& path);

    // True while the path ends at a node that is still in the scene.
    bool isValid(MStatus* ReturnStatus = NULL) const;
    // Number of nodes below the root (a top transform has 1).
    unsigned int length(MStatus* ReturnStatus = NULL) const;

    // A path that ends at a shape stays unchanged. A transform with exactly
    // one shape directly below is extended to it; with none or several the
    // call fails with kFailure and the path stays as it was.
    MStatus extendToShape();
    // Goes up `levels` nodes; kInvalidParameter when the path is shorter.
    MStatus pop(unsigned int levels = 1);
    // Goes down to a child of the end node; kInvalidParameter when `child`
    // is not one.
    MStatus push(const MObject& child);
    unsigned int childCount(MStatus* ReturnStatus = NULL) const;
    MObject child(unsigned int index, MStatus* ReturnStatus = NULL) const;

    MObject node(MStatus* ReturnStatus = NULL) const;
    // The end node when it is a transform, else the transform above it.
    MObject transform(MStatus* ReturnStatus = NULL) const;
    MFn::Type apiType(MStatus* ReturnStatus = NULL) const;
    bool hasFn(MFn::Type type, MStatus* ReturnStatus = NULL) const;

    // "|pCube1|pCubeShape1".
    MString fullPathName(MStatus* ReturnStatus = NULL) const;
    // The shortest name that picks this node alone: its own name, with
    // parents prepended from the bottom up while the name is ambiguous.
    MString partialPathName(MStatus* ReturnStatus = NULL) const;

    // Object to world: the transforms along the path, the end node's own
    // included (a shape adds nothing).
    MMatrix inclusiveMatrix(MStatus* ReturnStatus = NULL) const;
    // As inclusiveMatrix, without the end node's own transform.
    MMatrix exclusiveMatrix(MStatus* ReturnStatus = NULL) const;

    bool operator==(const MDagPath& other) const;

private:
    // The scene holds each node under one parent, so the end node fixes
    // the whole path.
    MObject* node_;
};
