// Evaluation of the dependency graph: values flow along connections and
// through compute, pulled when read; changes push "dirty" ahead of them.
#pragma once

#include <maya/MStatus.h>

#include <string>
#include <vector>

#include "depend_node.h"
#include "scene.h"

namespace host {

// Brings a plug up to date: a dirty connected input pulls from its source
// (converted to its own kind), a dirty output is computed. A failure keeps
// the value held before and the plug dirty, and is returned.
MStatus evaluate(DependNode& node, int attribute);

// Stores a value (already checked and limited) as setAttr does: the plug is
// clean afterwards and what it affects, and what it feeds, becomes dirty.
void assignValue(DependNode& node, int attribute, const PlugValue& value);

// Marks the plug dirty, and everything it affects and feeds.
void markDirty(DependNode& node, int attribute);
// Marks dirty what the plug affects and feeds, not the plug itself.
void dirtyDependents(DependNode& node, int attribute);

// The connection into a plug; nullptr when none.
const Connection* incomingConnection(const DependNode& node, int attribute);
bool hasConnections(const DependNode& node, int attribute);

// Connects source to destination. Refused, with a reason in `error`: an
// attribute that is not connectable, a source that is not readable, a
// destination that is not writable, kinds that do not match, a compound,
// a plug to itself, a plug-in node's legalConnection saying no, or a
// destination already fed (unless `force`, which replaces that
// connection). Connecting the same pair again is a success that changes
// nothing; `alreadyConnected` tells. Plug-in nodes hear of each connection
// made and broken.
bool connectPlugs(DependNode& source, int sourceAttribute, DependNode& destination, int destinationAttribute,
                  bool force, std::string& error, bool* alreadyConnected = nullptr);
// False, with the reason in `error`, when there is no such connection or
// a plug-in node's legalDisconnection says no. The destination keeps the
// last value it received.
bool disconnectPlugs(DependNode& source, int sourceAttribute, DependNode& destination, int destinationAttribute,
                     std::string& error);
// Every connection into or out of the node (as it leaves the scene).
void disconnectNode(DependNode& node);

// "node.longName" of a plug, for messages.
std::string plugName(const DependNode& node, int attribute);

}  // namespace host
