// What MPxNode's static calls need of the node type table.
#pragma once

#include "node_type.h"

namespace host {

// The plug-in type whose initialize function is running; nullptr outside.
NodeType* typeBeingInitialized();

}  // namespace host
