// The scene's commands, defined in groups by the files that implement them.
#pragma once

namespace mel {
class Interpreter;
}

namespace host {

// file, createNode, delete, rename, select, ls, objExists, nodeType
void registerNodeCommands(mel::Interpreter& interp);
// setAttr, getAttr, connectAttr, disconnectAttr
void registerAttributeCommands(mel::Interpreter& interp);
// polyCube, polyPlane, nurbsPlane, camera
void registerCreateCommands(mel::Interpreter& interp);
// move, xform
void registerTransformCommands(mel::Interpreter& interp);
// pointPosition, polyEvaluate
void registerQueryCommands(mel::Interpreter& interp);

}  // namespace host
