/*
 * Holds a scene node's plug values, maps attribute indices to MObjects and back, and links the
 * node to the plug-in object that may compute for it. The value getters read what is stored and
 * evaluate nothing. The link is a pair of pointers, user_ here and node_ in the plug-in object,
 * which attachUser sets and detach clears.
 */
#include "depend_node.h"

#include <maya/MDataBlock.h>
#include <maya/MPlug.h>

#include <algorithm>
#include <utility>

namespace host {

DependNode::DependNode(std::shared_ptr<NodeType> type, std::string nameIn)
    : name(std::move(nameIn)), type_(std::move(type)), plugs_(type_->attributes.size())
{
    // Outputs start dirty so that their first read computes them. The type's computed flags are
    // read at the attribute's index, so they must cover every attribute by now.
    for (std::size_t i = 0; i < plugs_.size(); ++i) {
        plugs_[i].dirty = type_->computed[i];
    }
}

DependNode::~DependNode()
{
    detach();
}

MFn::Type DependNode::apiType() const
{
    return type_->apiType;
}

bool DependNode::hasFn(MFn::Type type) const
{
    return type_->isA(type) || ObjectBase::hasFn(type);
}

MObject DependNode::attributeObject(int index) const
{
    return makeObject(type_->attributes[static_cast<std::size_t>(index)]);
}

int DependNode::attributeIndex(const MObject& object) const
{
    const Attribute* attribute = attributeOf(object);
    // An index means something only within its owner type; without this check another type's
    // attribute would select an unrelated plug here.
    if (attribute == nullptr || attribute->owner != type_.get()) {
        return -1;
    }
    return attribute->index;
}

double DependNode::number(int index) const
{
    const PlugState& state = plug(index);
    return state.hasValue ? state.value.number : attribute(index).defaultNumber;
}

const MString& DependNode::text(int index) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const MString empty;
    const PlugState& state = plug(index);
    return state.hasValue ? state.value.text : empty;
}

MObject DependNode::data(int index) const
{
    const PlugState& state = plug(index);
    return state.hasValue ? state.value.data : attribute(index).defaultData;
}

void DependNode::attachUser(MPxNode* user)
{
    user_ = user;
    if (user_ != nullptr) {
        user_->node_ = this;
    }
}

MStatus DependNode::compute(int index)
{
    if (type_->compute != nullptr) {
        return type_->compute(*this, index);
    }
    // True after detach, so a node that outlives its plug-in object fails here instead of calling
    // into it.
    if (user_ == nullptr) {
        return MS::kFailure;
    }
    MDataBlock block(this);
    return callCompute(type_->abi, *user_, MPlug(self(), attributeObject(index)), block);
}

void DependNode::detach()
{
    inScene = false;
    MPxNode* user = user_;
    // Cleared before the object is destroyed, so a second detach, such as the destructor's, finds
    // nothing left to destroy.
    user_ = nullptr;
    if (user != nullptr) {
        user->node_ = nullptr;
        destroyNode(type_->abi, user);
    }
}

DependNode* nodeOf(const MObject& object)
{
    return dynamic_cast<DependNode*>(objectImpl(object).get());
}

DependNode* liveNodeOf(const MObject& object)
{
    DependNode* node = nodeOf(object);
    return node != nullptr && node->inScene ? node : nullptr;
}

}  // namespace host
