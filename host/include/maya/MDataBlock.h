// A node's values as compute() sees them.
#pragma once

#include <maya/MTypes.h>
#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

namespace host {
class DependNode;
}

class MAPI_OPENMAYA MDataBlock {
public:
    // An input: a dirty connection is evaluated first; otherwise the value
    // set on the node, or the attribute's default. A failed upstream
    // evaluation reports its status and leaves the previous value.
    MDataHandle inputValue(const MObject& attribute, MStatus* ReturnStatus = NULL);
    MDataHandle inputValue(const MPlug& plug, MStatus* ReturnStatus = NULL);
    // An output to set; nothing is evaluated.
    virtual ~MDataBlock();

    MDataHandle outputValue(const MObject& attribute, MStatus* ReturnStatus = NULL);
    MDataHandle outputValue(const MPlug& plug, MStatus* ReturnStatus = NULL);
    // Marks the plug's value current; until then it counts as dirty and is
    // computed again at the next read.
    MStatus setClean(const MPlug& plug);
    MStatus setClean(const MObject& attribute);

private:
    friend class host::DependNode;
    explicit MDataBlock(host::DependNode* node) : node_(node) {}

    host::DependNode* node_;
};
