#include "node_types.h"

#include <maya/MGlobal.h>

#include <algorithm>
#include <string>

#include "node_type.h"
#include "scene.h"
#include "type_registry.h"

namespace host {

namespace {

std::vector<std::shared_ptr<NodeType>>& registry()
{
    // Built on first use, so the host's types come before those of plug-ins. makeBuiltinTypes must
    // not look types up, since re-entering the initialization of a static is undefined.
    static std::vector<std::shared_ptr<NodeType>> types = makeBuiltinTypes();
    return types;
}

// Set only while an initialize callback runs. It does not own the type; the shared pointer local
// to registerNodeType keeps it alive.
NodeType* initializing = nullptr;

void reportError(const std::string& text)
{
    MGlobal::displayError(MString(text.c_str()));
}

}  // namespace

MStatus NodeType::addAttribute(const std::shared_ptr<Attribute>& attribute)
{
    // The index is stored in the attribute itself, so one attribute object can serve one type at a
    // time; a set owner marks it as taken.
    if (!attribute || attribute->owner != nullptr) {
        return MS::kFailure;
    }
    if (findAttribute(attribute->longName) >= 0 || findAttribute(attribute->shortName) >= 0) {
        return MS::kFailure;
    }
    // The children are checked before anything joins, so a refusal leaves the type as it was.
    for (const auto& child : attribute->children) {
        if (child->owner != nullptr || findAttribute(child->longName) >= 0 || findAttribute(child->shortName) >= 0) {
            return MS::kFailure;
        }
    }
    // Keeps the three vectors the same length, so one index serves them all. A compound joining a
    // type of 4 attributes gets index 4 and its three children get 5, 6 and 7; code that reaches a
    // child as compound + 1 + n, as placeStartupCamera does, depends on this order.
    auto join = [this](const std::shared_ptr<Attribute>& member) {
        member->owner = this;
        member->index = static_cast<int>(attributes.size());
        attributes.push_back(member);
        affects.emplace_back();
        computed.push_back(false);
    };
    join(attribute);
    for (const auto& child : attribute->children) {
        join(child);
    }
    return MS::kSuccess;
}

MStatus NodeType::addAffects(int input, int output)
{
    const int count = static_cast<int>(attributes.size());
    // Also turns away the -1 that findAttribute returns for an unknown name.
    if (input < 0 || input >= count || output < 0 || output >= count) {
        return MS::kInvalidParameter;
    }
    // A compound stands for its children on either side.
    auto family = [this](int index) {
        std::vector<int> members{index};
        for (const auto& child : attributes[static_cast<std::size_t>(index)]->children) {
            members.push_back(child->index);
        }
        return members;
    };
    // Links each input with each output. If attribute 1 affects a compound at 4 with children 5 to
    // 7, affects[1] becomes {4, 5, 6, 7} and those four are marked computed. Repeating a call adds
    // nothing.
    for (int in : family(input)) {
        for (int out : family(output)) {
            std::vector<int>& outputs = affects[static_cast<std::size_t>(in)];
            if (std::find(outputs.begin(), outputs.end(), out) == outputs.end()) {
                outputs.push_back(out);
            }
            computed[static_cast<std::size_t>(out)] = true;
        }
    }
    return MS::kSuccess;
}

int NodeType::findAttribute(const std::string& attributeName) const
{
    // An empty name matches nothing, so attributes without a short name do not clash with each
    // other in addAttribute.
    if (attributeName.empty()) {
        return -1;
    }
    for (const auto& attribute : attributes) {
        if (attribute->longName == attributeName || attribute->shortName == attributeName) {
            return attribute->index;
        }
    }
    return -1;
}

bool NodeType::isA(MFn::Type type) const
{
    // There is no walk up a hierarchy: each further type a node should answer for has to be listed
    // in compatible.
    return type == apiType || std::find(compatible.begin(), compatible.end(), type) != compatible.end();
}

std::shared_ptr<NodeType> findNodeType(const std::string& typeName)
{
    for (const auto& type : registry()) {
        if (type->name == typeName) {
            return type;
        }
    }
    return nullptr;
}

std::shared_ptr<NodeType> findNodeType(const MTypeId& id)
{
    for (const auto& type : registry()) {
        if (type->id == id) {
            return type;
        }
    }
    return nullptr;
}

NodeType* typeBeingInitialized()
{
    return initializing;
}

MStatus registerNodeType(const MString& typeName, const MTypeId& typeId, MCreatorFunction creator,
                         MInitializeFunction initialize, MPxNode::Type kind, const MString* classification,
                         const MObject& plugin)
{
    const std::string name = typeName.asChar();
    if (name.empty() || creator == nullptr) {
        reportError("Cannot register node type '" + name + "': it needs a name and a creator.");
        return MS::kFailure;
    }
    if (kind != MPxNode::kDependNode) {
        // Locators, deformers, transforms and the like would need the DAG
        // and drawing sides of those kinds, which this host does not have.
        reportError("Cannot register node type '" + name + "': this host registers dependency nodes only.");
        return MS::kFailure;
    }
    if (findNodeType(name)) {
        reportError("Node type '" + name + "' is already registered.");
        return MS::kFailure;
    }
    if (const std::shared_ptr<NodeType> holder = findNodeType(typeId)) {
        reportError("Node type id " + std::to_string(typeId.id()) + " of '" + name + "' is already registered by '" +
                    holder->name + "'.");
        return MS::kFailure;
    }
    if (initializing != nullptr) {
        reportError("Cannot register node type '" + name + "' while '" + initializing->name + "' initializes.");
        return MS::kFailure;
    }

    auto type = std::make_shared<NodeType>();
    type->name = name;
    type->id = typeId;
    type->apiType = MFn::kPluginDependNode;
    type->compatible = {MFn::kDependencyNode};
    type->nameStem = name;
    type->fromPlugin = true;
    type->creator = creator;
    type->abi = currentPluginAbi();
    type->kind = kind;
    type->plugin = plugin;
    if (classification != nullptr) {
        type->classification = classification->asChar();
    }

    initializing = type.get();
    const MStatus initialized = initialize != nullptr ? callInitialize(type->abi, initialize) : MStatus(MS::kSuccess);
    initializing = nullptr;
    if (!initialized) {
        // The attributes made for it stay unattached, so the plug-in may try
        // again with new ones.
        for (const auto& attribute : type->attributes) {
            attribute->owner = nullptr;
            attribute->index = -1;
        }
        reportError("The initialize function of node type '" + name + "' failed.");
        return MS::kFailure;
    }
    registry().push_back(type);
    return MS::kSuccess;
}

MStatus deregisterNodeType(const MTypeId& typeId, const MObject& plugin)
{
    auto& types = registry();
    // All three tests must hold, so a host type or another plug-in's type is reported just like an
    // unknown id.
    auto found = std::find_if(types.begin(), types.end(), [&](const std::shared_ptr<NodeType>& type) {
        return type->id == typeId && type->fromPlugin && type->plugin == plugin;
    });
    if (found == types.end()) {
        reportError("Node type id " + std::to_string(typeId.id()) + " is not registered by this plug-in.");
        return MS::kFailure;
    }
    // As the host does, a type stays while nodes of it are in the scene:
    // their plug-in objects' code would go with the library.
    const int inUse = countNodesOfType(**found);
    if (inUse > 0) {
        reportError("Cannot deregister node type '" + (*found)->name + "': " + std::to_string(inUse) +
                    (inUse == 1 ? " node" : " nodes") + " of it in the scene.");
        return MS::kFailure;
    }
    // The attribute objects are free again, for a plug-in that registers
    // the type anew without being reloaded.
    for (const auto& attribute : (*found)->attributes) {
        attribute->owner = nullptr;
        attribute->index = -1;
    }
    // Drops only the list's reference. Someone may still hold the type, which is why createNode
    // compares a plug-in type with the registered one before using it.
    types.erase(found);
    return MS::kSuccess;
}

}  // namespace host
