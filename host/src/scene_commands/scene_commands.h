// The scene's MEL commands (file, createNode, select, setAttr, polyCube, ...).
#pragma once

namespace mel {
class Interpreter;
}

namespace host {

// Defines every scene command in `interp`; called once per session.
void registerSceneCommands(mel::Interpreter& interp);

}  // namespace host
