#include <maya/MFnDependencyNode.h>

#include <maya/MGlobal.h>

#include <string>

#include "scene/depend_node.h"
#include "scene/naming.h"
#include "scene/scene.h"

namespace {

// Lets callers pass their own ReturnStatus on unchecked; with a null pointer the status is
// dropped.
void report(MStatus* ReturnStatus, MStatus status)
{
    if (ReturnStatus != nullptr) {
        *ReturnStatus = status;
    }
}

}  // namespace

MFnDependencyNode::MFnDependencyNode(const MObject& node, MStatus* ReturnStatus)
{
    report(ReturnStatus, setObject(node));
}

MFnDependencyNode::~MFnDependencyNode() = default;

MStatus MFnDependencyNode::setObject(const MObject& node)
{
    if (host::nodeOf(node) == nullptr) {
        object_ = MObject();
        return MS::kInvalidParameter;
    }
    object_ = node;
    return MS::kSuccess;
}

MObject MFnDependencyNode::object(MStatus* ReturnStatus) const
{
    // Tests only whether object_ is null; the node behind it is not looked up.
    report(ReturnStatus, object_.isNull() ? MS::kFailure : MS::kSuccess);
    return object_;
}

MObject MFnDependencyNode::create(const MString& typeName, MStatus* ReturnStatus)
{
    return create(typeName, MString(), ReturnStatus);
}

MObject MFnDependencyNode::create(const MString& typeName, const MString& name, MStatus* ReturnStatus)
{
    const std::shared_ptr<host::NodeType> type = host::findNodeType(typeName.asChar());
    if (!type) {
        report(ReturnStatus, MS::kInvalidParameter);
        return MObject();
    }
    const host::Created created = host::createNode(type, name.asChar(), nullptr);
    if (!created.node) {
        MGlobal::displayError(MString(created.error.c_str()));
        report(ReturnStatus, MS::kFailure);
        return MObject();
    }
    object_ = created.node->self();
    report(ReturnStatus, MS::kSuccess);
    return object_;
}

MString MFnDependencyNode::name(MStatus* ReturnStatus) const
{
    const host::DependNode* node = host::nodeOf(object_);
    report(ReturnStatus, node != nullptr ? MS::kSuccess : MS::kFailure);
    return node != nullptr ? MString(node->name.c_str()) : MString();
}

MString MFnDependencyNode::setName(const MString& name, MStatus* ReturnStatus)
{
    host::DependNode* node = host::liveNodeOf(object_);
    if (node == nullptr) {
        report(ReturnStatus, MS::kFailure);
        return MString();
    }
    std::string error;
    if (!host::renameNode(*node, name.asChar(), error)) {
        report(ReturnStatus, MS::kInvalidParameter);
        return MString(node->name.c_str());
    }
    report(ReturnStatus, MS::kSuccess);
    return MString(node->name.c_str());
}

MTypeId MFnDependencyNode::typeId(MStatus* ReturnStatus) const
{
    const host::DependNode* node = host::nodeOf(object_);
    report(ReturnStatus, node != nullptr ? MS::kSuccess : MS::kFailure);
    return node != nullptr ? node->type().id : MTypeId();
}

MString MFnDependencyNode::typeName(MStatus* ReturnStatus) const
{
    const host::DependNode* node = host::nodeOf(object_);
    report(ReturnStatus, node != nullptr ? MS::kSuccess : MS::kFailure);
    return node != nullptr ? MString(node->type().name.c_str()) : MString();
}

unsigned int MFnDependencyNode::attributeCount(MStatus* ReturnStatus) const
{
    const host::DependNode* node = host::nodeOf(object_);
    report(ReturnStatus, node != nullptr ? MS::kSuccess : MS::kFailure);
    return node != nullptr ? static_cast<unsigned int>(node->attributeCount()) : 0u;
}

MObject MFnDependencyNode::attribute(unsigned int index, MStatus* ReturnStatus) const
{
    const host::DependNode* node = host::nodeOf(object_);
    // Valid indexes run from 0 to the count less one: with 5 attributes, 4 is the last. The check
    // also comes before the cast to int, so a huge unsigned value cannot turn negative.
    if (node == nullptr || index >= static_cast<unsigned int>(node->attributeCount())) {
        report(ReturnStatus, MS::kInvalidParameter);
        return MObject();
    }
    report(ReturnStatus, MS::kSuccess);
    return node->attributeObject(static_cast<int>(index));
}

MObject MFnDependencyNode::attribute(const MString& attrName, MStatus* ReturnStatus) const
{
    const host::DependNode* node = host::nodeOf(object_);
    const int index = node != nullptr ? node->type().findAttribute(attrName.asChar()) : -1;
    if (index < 0) {
        report(ReturnStatus, MS::kInvalidParameter);
        return MObject();
    }
    report(ReturnStatus, MS::kSuccess);
    return node->attributeObject(index);
}

bool MFnDependencyNode::hasAttribute(const MString& attrName, MStatus* ReturnStatus) const
{
    const host::DependNode* node = host::nodeOf(object_);
    report(ReturnStatus, node != nullptr ? MS::kSuccess : MS::kFailure);
    return node != nullptr && node->type().findAttribute(attrName.asChar()) >= 0;
}

MPlug MFnDependencyNode::findPlug(const MString& attrName, MStatus* ReturnStatus) const
{
    // A local status is needed because the result depends on it and ReturnStatus may be null.
    MStatus status;
    const MObject found = attribute(attrName, &status);
    report(ReturnStatus, status);
    return status ? MPlug(object_, found) : MPlug();
}

MPlug MFnDependencyNode::findPlug(const MObject& attribute, MStatus* ReturnStatus) const
{
    const host::DependNode* node = host::nodeOf(object_);
    // Checking that the attribute belongs to this node keeps the plug from pairing object_ with a
    // foreign attribute.
    if (node == nullptr || node->attributeIndex(attribute) < 0) {
        report(ReturnStatus, MS::kInvalidParameter);
        return MPlug();
    }
    report(ReturnStatus, MS::kSuccess);
    return MPlug(object_, attribute);
}

MPxNode* MFnDependencyNode::userNode(MStatus* ReturnStatus) const
{
    const host::DependNode* node = host::nodeOf(object_);
    // A node that has no user object also ends in kFailure, so that status does not prove the
    // function set is detached.
    MPxNode* user = node != nullptr ? node->user() : nullptr;
    report(ReturnStatus, user != nullptr ? MS::kSuccess : MS::kFailure);
    return user;
}

MFnDependencyNode::MFnDependencyNode() = default;
