#include "openmaya/plugin_commands.h"

#include <mel/command.h>
#include <mel/interpreter.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "openmaya/plugin_manager.h"
#include "openmaya/plugin_object.h"

namespace host {
namespace {

// The arguments that are not flags; false, with the error shown, when a
// flag the command does not know is among them.
bool plainWords(mel::Interpreter& interp, const mel::ArgCursor& args,
                const std::vector<std::pair<std::string, int>>& flags, std::vector<std::string>& words) {
    for (const mel::Value& value : args.positional(flags)) {
        if (value.kind == mel::Kind::String && value.s.size() > 1 && value.s[0] == '-' &&
            std::isalpha(static_cast<unsigned char>(value.s[1]))) {
            interp.error("Invalid flag '" + value.s + "'");
            return false;
        }
        if (value.kind == mel::Kind::StringArray) {
            words.insert(words.end(), value.sa.begin(), value.sa.end());
        } else {
            words.push_back(value.asString());
        }
    }
    return true;
}

// loadPlugin [-quiet] PATH_OR_NAME...: the names of the plug-ins loaded.
bool loadPluginCommand(mel::Interpreter& interp, const mel::CommandCall& call, mel::Value& result) {
    mel::ArgCursor args(interp, call);
    std::vector<std::string> targets;
    if (!plainWords(interp, args, {{"qt", 0}, {"quiet", 0}}, targets)) return false;
    if (targets.empty()) {
        interp.error("loadPlugin needs the path or name of a plug-in");
        return false;
    }
    std::vector<std::string> names;
    for (const std::string& target : targets) {
        std::string name;
        if (!loadPlugin(target, name)) return false;
        names.push_back(name);
    }
    result = mel::Value::ofStringArray(names);
    return true;
}

// unloadPlugin [-force] NAME...
bool unloadPluginCommand(mel::Interpreter& interp, const mel::CommandCall& call, mel::Value& result) {
    mel::ArgCursor args(interp, call);
    std::vector<std::string> targets;
    if (!plainWords(interp, args, {{"f", 0}, {"force", 0}}, targets)) return false;
    const bool force = args.has("f", "force");
    if (targets.empty()) {
        interp.error("unloadPlugin needs the name of a plug-in");
        return false;
    }
    for (const std::string& target : targets) {
        if (!unloadPlugin(target, force)) return false;
    }
    result = mel::Value::ofStringArray(targets);
    return true;
}

// pluginInfo -q -loaded|-path|-vendor|-version|-command|-dependNode NAME,
// or pluginInfo -q -listPlugins.
bool pluginInfoCommand(mel::Interpreter& interp, const mel::CommandCall& call, mel::Value& result) {
    mel::ArgCursor args(interp, call);
    const std::vector<std::pair<std::string, int>> flags = {
        {"q", 0},  {"query", 0},   {"l", 0},  {"loaded", 0},  {"p", 0},  {"path", 0},      {"vd", 0},
        {"vendor", 0}, {"v", 0}, {"version", 0}, {"c", 0}, {"command", 0}, {"dn", 0}, {"dependNode", 0},
        {"ls", 0}, {"listPlugins", 0}};
    std::vector<std::string> names;
    if (!plainWords(interp, args, flags, names)) return false;
    if (!args.has("q", "query")) {
        interp.error("pluginInfo answers queries only: use -q");
        return false;
    }
    if (args.has("ls", "listPlugins")) {
        result = mel::Value::ofStringArray(loadedPluginNames());
        return true;
    }
    if (names.size() != 1) {
        interp.error("pluginInfo needs the name of one plug-in");
        return false;
    }
    const std::shared_ptr<PluginObject> plugin = findLoadedPlugin(names[0]);
    if (args.has("l", "loaded")) {
        result = mel::Value::ofInt(plugin ? 1 : 0);
        return true;
    }
    if (!plugin) {
        interp.error("Plug-in \"" + names[0] + "\" is not loaded.");
        return false;
    }
    if (args.has("p", "path")) {
        result = mel::Value::ofString(plugin->path);
    } else if (args.has("vd", "vendor")) {
        result = mel::Value::ofString(plugin->vendor);
    } else if (args.has("v", "version")) {
        result = mel::Value::ofString(plugin->version);
    } else if (args.has("c", "command")) {
        result = mel::Value::ofStringArray(plugin->commands);
    } else if (args.has("dn", "dependNode")) {
        std::vector<std::string> types;
        for (const PluginNodeType& type : plugin->nodeTypes) types.push_back(type.name);
        result = mel::Value::ofStringArray(types);
    } else {
        interp.error("pluginInfo -q needs one of -loaded, -path, -vendor, -version, -command, -dependNode, -listPlugins");
        return false;
    }
    return true;
}

}  // namespace

void registerPluginCommands(mel::Interpreter& interp) {
    interp.defineCommand("loadPlugin", loadPluginCommand);
    interp.defineCommand("unloadPlugin", unloadPluginCommand);
    interp.defineCommand("pluginInfo", pluginInfoCommand);
}

}  // namespace host
