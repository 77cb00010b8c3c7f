// The table of node types that plug-ins register with the scene.
#pragma once

#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

// The same types as <maya/MFnPlugin.h> declares; repeating a typedef of the
// same type is allowed, so either header may come first.
typedef void* (*MCreatorFunction)();
typedef MStatus (*MInitializeFunction)();

namespace host {

// Adds a node type. `initialize` runs at once: the addAttribute and
// attributeAffects calls it makes join this type. A name or type id already
// registered, a kind other than MPxNode::kDependNode, or an initialize that
// fails, refuses the registration with kFailure and an error line naming
// the type; nothing of it stays behind.
MStatus registerNodeType(const MString& typeName, const MTypeId& typeId, MCreatorFunction creator,
                         MInitializeFunction initialize, MPxNode::Type kind, const MString* classification,
                         const MObject& plugin);

// Removes a node type registered by `plugin`. An unknown id, one registered by
// another plug-in, or a type of which nodes still exist in the scene fails
// with kFailure and an error line naming it (the scene is left as it was).
MStatus deregisterNodeType(const MTypeId& typeId, const MObject& plugin);

}  // namespace host
