// The MEL commands that plug-ins register: each runs the plug-in's
// MPxCommand after checking the arguments against its syntax.
#pragma once

#include <maya/MFnPlugin.h>
#include <maya/MStatus.h>

#include <memory>
#include <string>

namespace host {

struct PluginObject;

// kFailure with an error line naming the command when the name is empty or
// taken by any command, or there is no creator.
MStatus registerPluginCommand(const std::shared_ptr<PluginObject>& plugin, const std::string& name,
                              MCreatorFunction creator, MCreateSyntaxFunction createSyntax);
// kFailure with an error line naming the command when `plugin` did not
// register it.
MStatus deregisterPluginCommand(PluginObject& plugin, const std::string& name);

}  // namespace host
