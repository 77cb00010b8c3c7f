// Loading and unloading plug-ins: finding the library, checking its API
// version, calling its entry points, and removing what it left registered.
// Problems are reported as MEL errors of the running statement.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host {

struct PluginObject;

// The host's API version as plug-ins export it ("700").
const char* hostApiVersion();
// ".so" on Linux, ".mll" on Windows.
const char* pluginSuffix();

// Loads a plug-in by path or bare name (searched on MAYA_PLUG_IN_PATH only)
// and gives its name. A plug-in of that
// name that is loaded already is left as it is.
bool loadPlugin(const std::string& nameOrPath, std::string& loadedName);
// Calls uninitializePlugin and closes the library; when that fails the
// plug-in stays loaded. While nodes of the plug-in's types are in the scene
// it refuses before calling anything, unless `force`, which deletes them
// first.
bool unloadPlugin(const std::string& nameOrPath, bool force = false);

// The loaded plug-in of that name, file name or path; null when none.
std::shared_ptr<PluginObject> findLoadedPlugin(const std::string& nameOrPath);
std::vector<std::string> loadedPluginNames();

}  // namespace host
