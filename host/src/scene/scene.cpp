#include "scene.h"

#include <maya/MPxNode.h>

#include <algorithm>
#include <cmath>

#include "builtin_types.h"
#include "depend_graph.h"
#include "naming.h"

namespace host {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295769237;

struct StartupCamera {
    const char* name;
    double translate[3];
    double rotate[3];  // degrees
};

// The cameras every new scene has, where the host places them.
const StartupCamera kStartupCameras[] = {
    {"persp", {28.0, 21.0, 28.0}, {-27.938352729602379, 45.0, 0.0}},
    {"top", {0.0, 100.0, 0.0}, {-90.0, 0.0, 0.0}},
    {"front", {0.0, 0.0, 100.0}, {0.0, 0.0, 0.0}},
    {"side", {100.0, 0.0, 0.0}, {0.0, 90.0, 0.0}},
};

void addToScene(const std::shared_ptr<DependNode>& node, DependNode* parent)
{
    node->parent = parent;
    if (parent != nullptr) {
        parent->children.push_back(node);
    }
    node->inScene = true;
    scene().nodes.push_back(node);
    scene().names.add(*node);
}

void placeStartupCamera(DependNode& transform, const StartupCamera& camera)
{
    for (int axis = 0; axis < 3; ++axis) {
        // The children of a compound follow it directly in the type's attribute list, hence + 1 +
        // axis. The value is put straight into the plug state, so hasValue must be set by hand.
        PlugState& translate = transform.plug(transform_attr::translate + 1 + axis);
        translate.value.number = camera.translate[axis];
        translate.hasValue = true;
        PlugState& rotate = transform.plug(transform_attr::rotate + 1 + axis);
        // Rotation plugs hold radians: the table's 45 becomes about 0.785.
        rotate.value.number = camera.rotate[axis] * kRadiansPerDegree;
        rotate.hasValue = true;
    }
}

// Works on the scene it is given and must not call scene(), directly or through addToScene: it
// runs inside the initializer of scene()'s static, where a recursive call is undefined. That is
// why the linking steps are spelled out here again.
void addDefaultNodes(Scene& target)
{
    auto time = std::make_shared<DependNode>(findNodeType(kTimeType), "time1");
    time->isDefault = true;
    time->inScene = true;
    target.nodes.push_back(time);
    target.names.add(*time);

    for (const StartupCamera& camera : kStartupCameras) {
        auto transform = std::make_shared<DependNode>(findNodeType(kTransformType), camera.name);
        auto shape = std::make_shared<DependNode>(findNodeType(kCameraType), std::string(camera.name) + "Shape");
        transform->isDefault = true;
        shape->isDefault = true;
        transform->inScene = true;
        shape->inScene = true;
        shape->parent = transform.get();
        transform->children.push_back(shape);
        placeStartupCamera(*transform, camera);
        target.nodes.push_back(transform);
        target.nodes.push_back(shape);
        target.names.add(*transform);
        target.names.add(*shape);
    }
}

// The caller must hold a reference to the node. Erasing it from the selection, its siblings and
// the node list may drop the others, and the node is still used afterwards for the name index and
// detach().
void removeFromScene(DependNode& node)
{
    Scene& current = scene();
    disconnectNode(node);
    current.selection.erase(
        std::remove_if(current.selection.begin(), current.selection.end(),
                       [&](const std::shared_ptr<DependNode>& item) { return item.get() == &node; }),
        current.selection.end());
    if (node.parent != nullptr) {
        auto& siblings = node.parent->children;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [&](const std::shared_ptr<DependNode>& item) { return item.get() == &node; }),
                       siblings.end());
        node.parent = nullptr;
    }
    current.nodes.erase(std::remove_if(current.nodes.begin(), current.nodes.end(),
                                       [&](const std::shared_ptr<DependNode>& item) { return item.get() == &node; }),
                        current.nodes.end());
    current.names.remove(node);
    node.detach();
}

// Looks through the whole subtree, because removeTree would take a default node further down along
// with its ancestors.
bool containsDefault(const DependNode& node)
{
    if (node.isDefault) {
        return true;
    }
    return std::any_of(node.children.begin(), node.children.end(),
                       [](const std::shared_ptr<DependNode>& child) { return containsDefault(*child); });
}

void removeTree(DependNode& node)
{
    // Hold the node: the scene's list may hold the last reference.
    const std::shared_ptr<DependNode> keep = node.shared_from_this();
    // A copy, because removing a child erases it from node.children and would invalidate a loop
    // over the original.
    const std::vector<std::shared_ptr<DependNode>> children = node.children;
    for (const auto& child : children) {
        removeTree(*child);
    }
    removeFromScene(node);
}

}  // namespace

Scene& scene()
{
    static Scene* instance = [] {
        // Never destroyed: plug-in objects must not be deleted at exit,
        // after their libraries may already be gone.
        auto* made = new Scene();
        addDefaultNodes(*made);
        return made;
    }();
    return *instance;
}

Created createNode(const std::shared_ptr<NodeType>& type, const std::string& requestedName, DependNode* parent)
{
    Created result;
    if (!type) {
        result.error = "Unknown node type.";
        return result;
    }
    if (!requestedName.empty() && !isValidNodeName(requestedName)) {
        result.error = "Invalid name '" + requestedName + "'.";
        return result;
    }
    if (parent != nullptr && !type->dag) {
        result.error = "A node of type '" + type->name + "' cannot have a parent.";
        return result;
    }
    if (parent != nullptr && !isTransform(*parent)) {
        result.error = "Cannot place a node under '" + parent->name + "': it is not a transform.";
        return result;
    }

    MPxNode* user = nullptr;
    if (type->fromPlugin) {
        if (findNodeType(type->name) != type) {
            result.error = "Node type '" + type->name + "' is no longer registered.";
            return result;
        }
        user = static_cast<MPxNode*>(type->creator());
        if (user == nullptr) {
            result.error = "The creator of node type '" + type->name + "' made no node.";
            return result;
        }
    }

    std::string transformName;
    if (type->shape && parent == nullptr) {
        transformName = autoName(type->transformStem);
        result.transform = std::make_shared<DependNode>(findNodeType(kTransformType), transformName);
        addToScene(result.transform, nullptr);
        parent = result.transform.get();
    }
    std::string name;
    if (!requestedName.empty()) {
        name = uniqueName(requestedName, type->dag, parent, nullptr);
    } else if (!transformName.empty()) {
        name = freshName(shapeNameFor(transformName));
    } else {
        name = autoName(type->nameStem);
    }
    result.node = std::make_shared<DependNode>(type, name);
    result.node->attachUser(user);
    addToScene(result.node, parent);
    if (user != nullptr) {
        callPostConstructor(type->abi, *user);
    }
    return result;
}

bool deleteNode(DependNode& node, std::string& error)
{
    // Deleting a node that has already left the scene counts as success.
    if (!node.inScene) {
        return true;
    }
    if (containsDefault(node)) {
        error = "Cannot delete locked node '" + node.name + "'.";
        return false;
    }
    removeTree(node);
    return true;
}

void newScene()
{
    // The default nodes are made anew too, as a new file holds new ones:
    // handles to the old ones no longer reach the scene.
    Scene& current = scene();
    // The copy keeps the nodes alive while the scene's lists are emptied and each node is
    // detached.
    const std::vector<std::shared_ptr<DependNode>> nodes = current.nodes;
    current.connections.clear();
    current.selection.clear();
    current.nodes.clear();
    current.names.clear();
    for (const auto& node : nodes) {
        // Handles may outlive this call. Cutting the links keeps a surviving node from holding its
        // old children or pointing to a freed parent.
        node->parent = nullptr;
        node->children.clear();
        node->detach();
    }
    // Default nodes take their fixed names without a uniqueness check, so the lists and the name
    // index must be empty by now.
    addDefaultNodes(current);
}

int countNodesOfType(const NodeType& type)
{
    int count = 0;
    for (const auto& node : scene().nodes) {
        // Compares addresses, not names, so the count is for this very type object;
        // deregisterNodeType relies on it.
        if (&node->type() == &type) {
            ++count;
        }
    }
    return count;
}

std::vector<std::shared_ptr<DependNode>> nodesOfPlugin(const MObject& plugin)
{
    // Returns its own list of shared pointers, so a caller can delete the nodes while walking it.
    std::vector<std::shared_ptr<DependNode>> nodes;
    for (const auto& node : scene().nodes) {
        if (node->type().fromPlugin && node->type().plugin == plugin) {
            nodes.push_back(node);
        }
    }
    return nodes;
}

DependNode* timeNode()
{
    for (const auto& node : scene().nodes) {
        // The isDefault test passes over other nodes of the time type. newScene replaces the
        // default one, so the returned pointer should not be kept across it.
        if (node->isDefault && node->type().name == kTimeType) {
            return node.get();
        }
    }
    return nullptr;
}

}  // namespace host
