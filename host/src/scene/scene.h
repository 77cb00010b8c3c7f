// The scene: every node in it, the connections between their plugs and the
// selection. One per process, as the host has one scene open at a time.
#pragma once

#include <maya/MStatus.h>

#include <memory>
#include <string>
#include <vector>

#include "depend_node.h"
#include "name_index.h"

namespace host {

struct Connection {
    std::shared_ptr<DependNode> source;
    int sourceAttribute;
    std::shared_ptr<DependNode> destination;
    int destinationAttribute;
};

struct Scene {
    std::vector<std::shared_ptr<DependNode>> nodes;  // in creation order
    std::vector<Connection> connections;
    std::vector<std::shared_ptr<DependNode>> selection;
    NameIndex names;  // the nodes above, by name
    // The current time in film frames, as the session last set it: what a
    // time node's outTime gives.
    double currentFrame = 1.0;
};

// Made with its default nodes on first use.
Scene& scene();

// What a creation gives back, or why it failed.
struct Created {
    std::shared_ptr<DependNode> node;       // the node of the requested type
    std::shared_ptr<DependNode> transform;  // a shape's new parent, else null
    std::string error;                      // set when node is null
};

// Makes a node of `type` named as close to `requestedName` as the unique
// naming allows (an empty name: the type's stem and the next number).
// `parent` places a DAG node under a transform; a shape without one gets a
// new transform. A plug-in type's creator and postConstructor run here.
Created createNode(const std::shared_ptr<NodeType>& type, const std::string& requestedName, DependNode* parent);

// Takes a node (and, for a DAG node, everything below it) out of the scene,
// with its connections and its place in the selection. False with `error`
// set for a default node.
bool deleteNode(DependNode& node, std::string& error);

// Empties the scene, keeping (and resetting) only the default nodes.
void newScene();

// Number of nodes of `type` in the scene.
int countNodesOfType(const NodeType& type);

// The nodes in the scene whose types `plugin` registered, in creation order.
std::vector<std::shared_ptr<DependNode>> nodesOfPlugin(const MObject& plugin);

// The first time node ("time1"): the one that follows the current time.
DependNode* timeNode();

}  // namespace host
