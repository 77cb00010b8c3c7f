// The plug-in manager's MEL commands: loadPlugin, unloadPlugin, pluginInfo.
#pragma once

namespace mel {
class Interpreter;
}

namespace host {

void registerPluginCommands(mel::Interpreter& interp);

}  // namespace host
