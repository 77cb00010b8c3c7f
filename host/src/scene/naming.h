// Names of nodes: the host's unique naming, DAG path names, and finding
// nodes by name, path or pattern.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "depend_node.h"

namespace host {

// Letters, digits and '_', not starting with a digit.
bool isValidNodeName(const std::string& name);

// The name a node gets when `requested` is asked for. DAG nodes need a name
// unique among their siblings and unlike any non-DAG node's; other nodes a
// name unlike any other node's. A taken name loses its trailing digits and
// gets the lowest free number from 1 ("pCube1" -> "pCube2", "box" ->
// "box1"). `self` is the node being renamed (its own name is not a clash).
std::string uniqueName(const std::string& requested, bool dag, const DependNode* parent, const DependNode* self);
// Gives the node the name uniqueName allows. False, with `error` set, for
// an invalid name or a default node (whose name is fixed).
bool renameNode(DependNode& node, const std::string& requested, std::string& error);
// A fresh name from a stem: the lowest number from 1 that no node has.
std::string autoName(const std::string& stem);
// `wanted` when no node has it, else its stem (trailing digits off) with
// the lowest number from 1 that no node has: what names the host derives
// itself (a primitive's shape) are unique in the whole scene.
std::string freshName(const std::string& wanted);
// A transform's shape name: "Shape" before the trailing digits
// ("pCube12" -> "pCubeShape12").
std::string shapeNameFor(const std::string& transformName);

// '*' matches any run of characters, '?' any one character.
bool globMatch(const std::string& pattern, const std::string& text);

// "|pCube1|pCubeShape1"; a non-DAG node's plain name.
std::string fullPathName(const DependNode& node);
// The shortest tail of the full path that only this node has.
std::string partialPathName(const DependNode& node);
// Nodes below the root on the way to this one, itself included.
int pathLength(const DependNode& node);

// Every node the text names, in scene order: a name or pattern matches
// short names; "a|b" matches paths that end so; "|a|b" matches from the
// root.
std::vector<std::shared_ptr<DependNode>> matchNodes(const std::string& text);
// The one node a name or path picks. Null, with the host's message in
// `error`, when none or several match.
std::shared_ptr<DependNode> findNode(const std::string& text, std::string& error);

}  // namespace host
