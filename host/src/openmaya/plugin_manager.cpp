#include "openmaya/plugin_manager.h"

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

#include <mel/interpreter.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "openmaya/dynamic_library.h"
#include "openmaya/plugin_object.h"
#include "openmaya/session.h"
#include "scene/plugin_abi.h"
#include "scene/node_types.h"
#include "scene/scene.h"

// Two steps are needed because # does not expand its argument: used directly it would give
// "MAYA_API_VERSION", while the outer macro expands the name first and so gives its value, such as
// "700".
#define HOST_TEXT_OF(x) #x
#define HOST_TEXT(x) HOST_TEXT_OF(x)

namespace host {
namespace {

typedef PluginEntryPoint EntryPoint;

struct LoadedPlugin {
    std::shared_ptr<PluginObject> object;
    std::unique_ptr<DynamicLibrary> library;
    EntryPoint uninitialize = nullptr;
    PluginAbi abi = PluginAbi::Native;
    // Set around both entry points, so that an unload requested from inside one of them is
    // refused.
    bool busy = false;  // inside one of its entry points
};

// Never destroyed: at exit the scene may still hold nodes whose code is in
// a plug-in, so no library is closed then.
std::vector<std::shared_ptr<LoadedPlugin>>& loaded()
{
    static auto* plugins = new std::vector<std::shared_ptr<LoadedPlugin>>;
    return *plugins;
}

// Libraries whose code the scene still needs (a node type could not be
// removed): they stay open until the process ends.
std::vector<std::unique_ptr<DynamicLibrary>>& retained()
{
    static auto* libraries = new std::vector<std::unique_ptr<DynamicLibrary>>;
    return *libraries;
}

#if defined(_WIN32)
const char kListSeparator = ';';
#else
const char kListSeparator = ':';
#endif

std::string forwardSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool hasFolder(const std::string& path)
{
    return path.find_first_of("/\\") != std::string::npos;
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the subtraction is unsigned: for a text shorter than the
    // ending it would wrap to a huge position, and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Only the platform's suffix is cut: on Linux "/opt/foo.so" becomes "foo", while "foo.bar" stays
// whole.
std::string pluginName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (endsWith(name, pluginSuffix()))
        name.resize(name.size() - std::strlen(pluginSuffix()));
    return name;
}

bool isFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> searchFolders()
{
    std::vector<std::string> folders;
    if (const char* list = std::getenv("MAYA_PLUG_IN_PATH")) {
        std::string rest = list;
        std::size_t start = 0;
        while (start <= rest.size()) {
            std::size_t end = rest.find(kListSeparator, start);
            if (end == std::string::npos)
                end = rest.size();
            if (end > start)
                folders.push_back(rest.substr(start, end - start));
            start = end + 1;
        }
    }
    return folders;
}

bool resolve(const std::string& nameOrPath, std::string& path)
{
    std::vector<std::string> names{nameOrPath};
    // The suffixed name is tried first: on Linux "foo" looks for "foo.so" and then "foo", while
    // "foo.so" looks only for itself.
    if (!endsWith(nameOrPath, pluginSuffix()))
        names.insert(names.begin(), nameOrPath + pluginSuffix());
    std::vector<std::string> candidates;
    // A name with a folder part is taken as it stands and the search folders are not consulted.
    if (hasFolder(nameOrPath)) {
        candidates = names;
    } else {
        // Folders are the outer loop, so a match without the suffix in an earlier folder beats a
        // suffixed one in a later folder.
        for (const std::string& folder : searchFolders()) {
            const std::string base = endsWith(folder, "/") || endsWith(folder, "\\") ? folder : folder + "/";
            for (const std::string& name : names)
                candidates.push_back(base + name);
        }
    }
    for (const std::string& candidate : candidates) {
        if (isFile(candidate)) {
            path = forwardSlashes(candidate);
            return true;
        }
    }
    return false;
}

// The exported MApiVersion, read no further than the symbol reaches (or, where
// the platform does not record its size, than the host's own version string).
std::string exportedApiVersion(const DynamicLibrary& library, const char* data)
{
    // Without a recorded size, the limit for a host version "700" is 4. The extra character
    // matters: an exported "70012" is read as "7001" and so does not pass for "700".
    std::size_t limit = 0;
    if (!library.symbolSize(data, limit) || limit == 0)
        limit = std::strlen(hostApiVersion()) + 1;
    limit = std::min<std::size_t>(limit, 16);
    std::string text;
    for (std::size_t i = 0; i < limit && data[i] != '\0'; ++i)
        text += data[i];
    return text;
}

// A file name or path also matches by its bare name, whatever the folder: "/other/foo.so" finds a
// loaded "foo" on Linux. The iterator holds only until the list changes, and is the end of the
// list when nothing matches.
std::vector<std::shared_ptr<LoadedPlugin>>::iterator findRecord(const std::string& nameOrPath)
{
    auto& plugins = loaded();
    const std::string path = forwardSlashes(nameOrPath);
    const std::string name = pluginName(nameOrPath);
    const bool byFile = hasFolder(nameOrPath) || endsWith(nameOrPath, pluginSuffix());
    return std::find_if(plugins.begin(), plugins.end(), [&](const std::shared_ptr<LoadedPlugin>& p) {
        return p->object->name == nameOrPath || p->object->path == path || (byFile && p->object->name == name);
    });
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Removes what the plug-in still has registered, and says so. False when
// something could not be removed, so that its code must stay loaded.
bool removeLeftovers(const std::shared_ptr<PluginObject>& owner)
{
    PluginObject& plugin = *owner;
    if (plugin.commands.empty() && plugin.nodeTypes.empty())
        return true;
    mel::Interpreter& interp = interpreter();
    std::string list;
    for (const std::string& command : plugin.commands) {
        interp.removeCommand(command);
        list += (list.empty() ? "command " : ", command ") + quoted(command);
    }
    plugin.commands.clear();
    std::string kept;
    const MObject object = makeObject(owner);
    for (auto it = plugin.nodeTypes.begin(); it != plugin.nodeTypes.end();) {
        list += (list.empty() ? "node type " : ", node type ") + quoted(it->name);
        if (deregisterNodeType(MTypeId(it->id), object)) {
            it = plugin.nodeTypes.erase(it);
        } else {
            kept += (kept.empty() ? "" : ", ") + quoted(it->name);
            ++it;
        }
    }
    if (kept.empty()) {
        interp.warning("Plug-in " + quoted(plugin.name) + " left " + list + " registered; removed");
        return true;
    }
    interp.warning("Plug-in " + quoted(plugin.name) + " left " + list + " registered; node type " + kept +
                   " is still in use, so the library stays loaded");
    return false;
}

// A plug-in whose node types have nodes in the scene is in use: its
// uninitializePlugin would deregister its commands and then fail at the
// node types, leaving it loaded but crippled. So the nodes go first (when
// forced) or nothing is done at all.
bool clearNodesInUse(const std::shared_ptr<PluginObject>& owner, bool force)
{
    const std::vector<std::shared_ptr<DependNode>> nodes = nodesOfPlugin(host::makeObject(owner));
    if (nodes.empty())
        return true;
    mel::Interpreter& interp = interpreter();
    if (!force) {
        const std::size_t shown = std::min<std::size_t>(nodes.size(), 3);
        std::string names;
        for (std::size_t i = 0; i < shown; ++i)
            names += (i == 0 ? "" : ", ") + quoted(nodes[i]->name);
        if (shown < nodes.size())
            names += " and " + std::to_string(nodes.size() - shown) + " more";
        interp.error("Plug-in " + quoted(owner->name) + " is in use and cannot be unloaded: the scene holds " +
                     std::to_string(nodes.size()) + (nodes.size() == 1 ? " node" : " nodes") + " of its types (" +
                     names + "); unloadPlugin -force deletes them.");
        return false;
    }
    for (const auto& node : nodes) {
        std::string error;
        if (!deleteNode(*node, error)) {
            interp.error("Plug-in " + quoted(owner->name) + " cannot be unloaded: " + error);
            return false;
        }
    }
    return true;
}

// What the plug-in registers from inside its entry point is called in its
// ABI.
MStatus callPluginEntry(const LoadedPlugin& plugin, EntryPoint entry)
{
    const PluginAbi outer = currentPluginAbi();
    setCurrentPluginAbi(plugin.abi);
    const MStatus status = callEntryPoint(plugin.abi, entry, host::makeObject(plugin.object));
    setCurrentPluginAbi(outer);
    return status;
}

// The record must be a valid position in the list. Registrations are removed while the library is
// still open, since the interpreter and the scene hold functions that live in it.
void closeRecord(std::vector<std::shared_ptr<LoadedPlugin>>::iterator record)
{
    // This copy keeps the record alive once it is erased from the list. The callers hold copies
    // too, so a library that is not retained closes only when they return.
    std::shared_ptr<LoadedPlugin> plugin = *record;
    loaded().erase(record);
    if (!removeLeftovers(plugin->object))
        retained().push_back(std::move(plugin->library));
}

}  // namespace

const char* hostApiVersion()
{
    return HOST_TEXT(MAYA_API_VERSION);
}

const char* pluginSuffix()
{
#if defined(_WIN32)
    return ".mll";
#else
    return ".so";
#endif
}

bool loadPlugin(const std::string& nameOrPath, std::string& loadedName)
{
    mel::Interpreter& interp = interpreter();
    std::string path;
    if (nameOrPath.empty() || !resolve(nameOrPath, path)) {
        interp.error("Plug-in, " + quoted(nameOrPath) + ", was not found on MAYA_PLUG_IN_PATH.");
        return false;
    }
    const std::string name = pluginName(path);
    if (findRecord(name) != loaded().end()) {
        loadedName = name;
        return true;
    }

    std::string reason;
    std::unique_ptr<DynamicLibrary> library = DynamicLibrary::open(path, reason);
    if (!library) {
        interp.error("Unable to dynamically load : " + path + " (" + reason + ")");
        return false;
    }
    const char* apiVersion = static_cast<const char*>(library->symbol("MApiVersion"));
    if (!apiVersion) {
        interp.error("Plug-in " + quoted(name) + " exports no MApiVersion; it cannot be loaded.");
        return false;
    }
    const std::string version = exportedApiVersion(*library, apiVersion);
    if (version != hostApiVersion()) {
        interp.error("Plug-in " + quoted(name) + " was built for API version " + quoted(version) +
                     ", but this host's is " + quoted(hostApiVersion()) + ".");
        return false;
    }
    EntryPoint initialize = reinterpret_cast<EntryPoint>(library->symbol("initializePlugin"));
    EntryPoint uninitialize = reinterpret_cast<EntryPoint>(library->symbol("uninitializePlugin"));
    if (!initialize || !uninitialize) {
        interp.error("Plug-in " + quoted(name) + " does not export " +
                     (initialize ? "uninitializePlugin" : "initializePlugin") + ".");
        return false;
    }

    auto plugin = std::make_shared<LoadedPlugin>();
    plugin->object = std::make_shared<PluginObject>();
    plugin->object->name = name;
    plugin->object->path = path;
    plugin->library = std::move(library);
    plugin->uninitialize = uninitialize;
    plugin->abi = plugin->library->importsMicrosoftNames() ? PluginAbi::Microsoft : PluginAbi::Native;
    plugin->busy = true;
    loaded().push_back(plugin);
    const MStatus status = callPluginEntry(*plugin, initialize);
    plugin->busy = false;
    if (!status) {
        interp.error("initializePlugin function failed (" + name + ")");
        auto record = std::find(loaded().begin(), loaded().end(), plugin);
        if (record != loaded().end())
            closeRecord(record);
        return false;
    }
    loadedName = name;
    return true;
}

bool unloadPlugin(const std::string& nameOrPath, bool force)
{
    mel::Interpreter& interp = interpreter();
    auto record = findRecord(nameOrPath);
    if (record == loaded().end()) {
        interp.error("Plug-in " + quoted(nameOrPath) + " is not loaded.");
        return false;
    }
    std::shared_ptr<LoadedPlugin> plugin = *record;
    if (plugin->busy || plugin->object->runningCommands > 0) {
        interp.error("Plug-in " + quoted(plugin->object->name) + " is running and cannot be unloaded now.");
        return false;
    }
    if (!clearNodesInUse(plugin->object, force))
        return false;
    plugin->busy = true;
    const MStatus status = callPluginEntry(*plugin, plugin->uninitialize);
    plugin->busy = false;
    if (!status) {
        interp.error("uninitializePlugin function failed (" + plugin->object->name + ")");
        return false;
    }
    record = std::find(loaded().begin(), loaded().end(), plugin);
    if (record != loaded().end())
        closeRecord(record);
    return true;
}

// The caller shares ownership of the object only; holding it does not keep the library open.
std::shared_ptr<PluginObject> findLoadedPlugin(const std::string& nameOrPath)
{
    auto record = findRecord(nameOrPath);
    return record == loaded().end() ? nullptr : (*record)->object;
}

std::vector<std::string> loadedPluginNames()
{
    std::vector<std::string> names;
    // The names come in the order of loading, since records are appended and erasing keeps the
    // order of the rest.
    for (const auto& plugin : loaded())
        names.push_back(plugin->object->name);
    return names;
}

}  // namespace host
