#include <maya/MPxNode.h>

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MPlug.h>

#include "scene/attribute.h"
#include "scene/depend_node.h"
#include "scene/type_registry.h"

MPxNode::MPxNode() : node_(nullptr) {}

MPxNode::MPxNode(const MPxNode&) : node_(nullptr) {}

MPxNode& MPxNode::operator=(const MPxNode&)
{
    // The instance stays attached to its own node.
    return *this;
}

MPxNode::~MPxNode() = default;

void MPxNode::postConstructor() {}

MStatus MPxNode::compute(const MPlug&, MDataBlock&)
{
    return MS::kUnknownParameter;
}

bool MPxNode::getInternalValue(const MPlug&, MDataHandle&)
{
    return false;
}

bool MPxNode::setInternalValue(const MPlug&, const MDataHandle&)
{
    return false;
}

void MPxNode::copyInternalData(MPxNode*) {}

MStatus MPxNode::legalConnection(const MPlug&, const MPlug&, bool, bool&) const
{
    // kUnknownParameter: the host decides by its own rules.
    return MS::kUnknownParameter;
}

// The bool reference is not written, so a caller has to look at the status before using it.
MStatus MPxNode::legalDisconnection(const MPlug&, const MPlug&, bool, bool&) const
{
    return MS::kUnknownParameter;
}

MStatus MPxNode::connectionMade(const MPlug&, const MPlug&, bool)
{
    return MS::kUnknownParameter;
}

MStatus MPxNode::connectionBroken(const MPlug&, const MPlug&, bool)
{
    return MS::kUnknownParameter;
}

MStatus MPxNode::shouldSave(const MPlug&, bool&)
{
    // kUnknownParameter: the host saves by its own rules.
    return MS::kUnknownParameter;
}

MTypeId MPxNode::typeId() const
{
    // Without an attached node there is no type to ask, and a default id is returned.
    return node_ != nullptr ? node_->type().id : MTypeId();
}

MString MPxNode::typeName() const
{
    return MString(node_ != nullptr ? node_->type().name.c_str() : "");
}

MString MPxNode::name() const
{
    return MString(node_ != nullptr ? node_->name.c_str() : "");
}

MPxNode::Type MPxNode::type() const
{
    return kDependNode;
}

bool MPxNode::isAbstractClass() const
{
    return false;
}

#if MAYA_API_VERSION >= 600
bool MPxNode::getInternalValueInContext(const MPlug&, MDataHandle&, MDGContext&)
{
    return false;
}

bool MPxNode::setInternalValueInContext(const MPlug&, const MDataHandle&, MDGContext&)
{
    return false;
}

MStatus MPxNode::setDependentsDirty(const MPlug&, MPlugArray&)
{
    // Success with nothing added to the plug array: the base class reports no extra dependents.
    return MS::kSuccess;
}
#endif

MStatus MPxNode::addAttribute(const MObject& attr)
{
    host::NodeType* type = host::typeBeingInitialized();
    if (type == nullptr) {
        return MS::kFailure;
    }
    const auto attribute = std::dynamic_pointer_cast<host::Attribute>(host::objectImpl(attr));
    if (!attribute) {
        return MS::kInvalidParameter;
    }
    return type->addAttribute(attribute);
}

MStatus MPxNode::attributeAffects(const MObject& whenChanges, const MObject& isAffected)
{
    host::NodeType* type = host::typeBeingInitialized();
    if (type == nullptr) {
        return MS::kFailure;
    }
    const host::Attribute* input = host::attributeOf(whenChanges);
    const host::Attribute* output = host::attributeOf(isAffected);
    // Both attributes must already be owned by this type. The relation is passed on as two
    // indices, and an index taken from another type would point at an unrelated attribute here.
    if (input == nullptr || output == nullptr || input->owner != type || output->owner != type) {
        return MS::kInvalidParameter;
    }
    return type->addAffects(input->index, output->index);
}

MObject MPxNode::thisMObject() const
{
    return node_ != nullptr ? node_->self() : MObject();
}
