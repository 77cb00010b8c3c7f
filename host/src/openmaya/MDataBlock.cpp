#include <maya/MDataBlock.h>

#include "scene/depend_graph.h"
#include "scene/depend_node.h"
#include "scene/mesh_geometry.h"

namespace {

void report(MStatus* ReturnStatus, MStatus status)
{
    if (ReturnStatus != nullptr) {
        *ReturnStatus = status;
    }
}

}  // namespace

MDataBlock::~MDataBlock() = default;

MDataHandle MDataBlock::inputValue(const MObject& attribute, MStatus* ReturnStatus)
{
    const int index = node_ != nullptr ? node_->attributeIndex(attribute) : -1;
    if (index < 0) {
        report(ReturnStatus, MS::kInvalidParameter);
        return MDataHandle();
    }
    // The handle comes back even if evaluation fails, so the status is the only sign of it.
    report(ReturnStatus, host::evaluate(*node_, index));
    return MDataHandle(node_, index);
}

MDataHandle MDataBlock::inputValue(const MPlug& plug, MStatus* ReturnStatus)
{
    return inputValue(plug.attribute(), ReturnStatus);
}

MDataHandle MDataBlock::outputValue(const MObject& attribute, MStatus* ReturnStatus)
{
    const int index = node_ != nullptr ? node_->attributeIndex(attribute) : -1;
    if (index < 0) {
        report(ReturnStatus, MS::kInvalidParameter);
        return MDataHandle();
    }
    report(ReturnStatus, MS::kSuccess);
    return MDataHandle(node_, index);
}

MDataHandle MDataBlock::outputValue(const MPlug& plug, MStatus* ReturnStatus)
{
    return outputValue(plug.attribute(), ReturnStatus);
}

MStatus MDataBlock::setClean(const MPlug& plug)
{
    // The MObject form sees only the attribute, so a plug of another node must be refused here or
    // this node's flag could be cleared instead.
    if (node_ == nullptr || host::nodeOf(plug.node()) != node_) {
        return MS::kInvalidParameter;
    }
    return setClean(plug.attribute());
}

MStatus MDataBlock::setClean(const MObject& attribute)
{
    const int index = node_ != nullptr ? node_->attributeIndex(attribute) : -1;
    if (index < 0) {
        return MS::kInvalidParameter;
    }
    node_->plug(index).dirty = false;
    return MS::kSuccess;
}
