// An ordered list of scene nodes, as the selection or a name lookup gives.
#pragma once

#include <maya/MTypes.h>
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MAPI_OPENMAYA MSelectionList {
public:
    MSelectionList();
    MSelectionList(const MSelectionList& other);
    virtual ~MSelectionList();
    MSelectionList& operator=(const MSelectionList& other);

    unsigned int length(MStatus* ReturnStatus = NULL) const;
    bool isEmpty(MStatus* ReturnStatus = NULL) const;
    MStatus clear();

    // Adds the node a name or path ("a|b", "|a|b") picks, or every node a
    // pattern with '*' and '?' matches. kInvalidParameter when nothing
    // matches, or a plain name fits several nodes.
    // Nodes already in the list are not added twice.
    MStatus add(const MString& matchString);
    MStatus add(const MObject& node, bool mergeWithExisting = false);
    MStatus add(const MDagPath& path, const MObject& component = MObject::kNullObj, bool mergeWithExisting = false);
    MStatus remove(unsigned int index);

    // kInvalidParameter for an index out of range, kFailure for a node that
    // is not in the DAG; `path` is left alone then.
    MStatus getDagPath(unsigned int index, MDagPath& path, MObject& component = MObject::kNullObj) const;
    // kInvalidParameter for an index out of range.
    MStatus getDependNode(unsigned int index, MObject& node) const;

private:
    struct Items;
    Items* items_;
    void* reserved_;
};
