/*
 * Translates the MEL calls loadPlugin, unloadPlugin and pluginInfo into calls to the plug-in
 * manager and turns the answers into MEL values. Each handler first separates flags from names,
 * then checks the number of names, then acts. The handlers keep no state between calls apart from
 * their constant flag tables. A handler that returns false has had its error shown, either by
 * itself or by the function that failed.
 */
#include "openmaya/plugin_commands.h"

#include <mel/command.h>
#include <mel/flags.h>
#include <mel/interpreter.h>

#include <string>
#include <utility>
#include <vector>

#include "openmaya/plugin_manager.h"
#include "openmaya/plugin_object.h"

namespace host {
namespace {

// The plug-in names given, arrays flattened; false, with the error shown,
// when the call does not fit the flags.
bool parsePluginArgs(mel::Interpreter& interp, const mel::CommandCall& call, const std::vector<mel::FlagDef>& flags,
                     unsigned modes, mel::ParsedFlags& args, std::vector<std::string>& names)
{
    if (!mel::parseFlags(interp, call, flags, args, modes))
        return false;
    names = mel::positionalNames(args);
    return true;
}

// loadPlugin [-quiet] PATH_OR_NAME...: the names of the plug-ins loaded.
bool loadPluginCommand(mel::Interpreter& interp, const mel::CommandCall& call, mel::Value& result)
{
    static const std::vector<mel::FlagDef> flags = {{"qt", "quiet", mel::FlagType::None}};
    mel::ParsedFlags args;
    std::vector<std::string> targets;
    if (!parsePluginArgs(interp, call, flags, mel::kNoModes, args, targets))
        return false;
    if (targets.empty()) {
        interp.error("loadPlugin needs the path or name of a plug-in");
        return false;
    }
    std::vector<std::string> names;
    // Nothing is rolled back: given a, b and c with b failing, a stays loaded, c is not tried and
    // no result is set.
    for (const std::string& target : targets) {
        std::string name;
        if (!loadPlugin(target, name))
            return false;
        // This is the manager's name, not the text passed in: on Linux "/x/foo.so" is reported as
        // "foo". A plug-in that was loaded already is listed as well.
        names.push_back(name);
    }
    result = mel::Value::ofStringArray(names);
    return true;
}

// unloadPlugin [-force] NAME...
bool unloadPluginCommand(mel::Interpreter& interp, const mel::CommandCall& call, mel::Value& result)
{
    static const std::vector<mel::FlagDef> flags = {{"f", "force", mel::FlagType::None}};
    mel::ParsedFlags args;
    std::vector<std::string> targets;
    if (!parsePluginArgs(interp, call, flags, mel::kNoModes, args, targets))
        return false;
    const bool force = args.has("force");
    if (targets.empty()) {
        interp.error("unloadPlugin needs the name of a plug-in");
        return false;
    }
    // As with loading, the first failure ends the loop and plug-ins unloaded before it stay
    // unloaded.
    for (const std::string& target : targets) {
        if (!unloadPlugin(target, force))
            return false;
    }
    // The names come back as they were given, so a path is returned as a path, unlike the result
    // of loadPlugin.
    result = mel::Value::ofStringArray(targets);
    return true;
}

// pluginInfo -q -loaded|-path|-vendor|-version|-command|-dependNode NAME,
// or pluginInfo -q -listPlugins.
bool pluginInfoCommand(mel::Interpreter& interp, const mel::CommandCall& call, mel::Value& result)
{
    static const std::vector<mel::FlagDef> flags = {
        {"l", "loaded", mel::FlagType::None},      {"p", "path", mel::FlagType::None},
        {"vd", "vendor", mel::FlagType::None},     {"v", "version", mel::FlagType::None},
        {"c", "command", mel::FlagType::None},     {"dn", "dependNode", mel::FlagType::None},
        {"ls", "listPlugins", mel::FlagType::None}};
    mel::ParsedFlags args;
    std::vector<std::string> names;
    if (!parsePluginArgs(interp, call, flags, mel::kQueryMode, args, names))
        return false;
    if (!args.query()) {
        interp.error("pluginInfo answers queries only: use -q");
        return false;
    }
    // Answered before the names are counted, so this query needs no name and ignores any that are
    // given.
    if (args.has("listPlugins")) {
        result = mel::Value::ofStringArray(loadedPluginNames());
        return true;
    }
    if (names.size() != 1) {
        interp.error("pluginInfo needs the name of one plug-in");
        return false;
    }
    const std::shared_ptr<PluginObject> plugin = findLoadedPlugin(names[0]);
    // Must come before the null check below: for this query a plug-in that is not loaded is an
    // ordinary answer, 0, while the other queries need the object and report an error.
    if (args.has("loaded")) {
        result = mel::Value::ofInt(plugin ? 1 : 0);
        return true;
    }
    if (!plugin) {
        interp.error("Plug-in \"" + names[0] + "\" is not loaded.");
        return false;
    }
    // When several flags are given, the first one in this chain wins, whatever their order in the
    // call: -version -path answers with the path.
    if (args.has("path")) {
        result = mel::Value::ofString(plugin->path);
    } else if (args.has("vendor")) {
        result = mel::Value::ofString(plugin->vendor);
    } else if (args.has("version")) {
        result = mel::Value::ofString(plugin->version);
    } else if (args.has("command")) {
        result = mel::Value::ofStringArray(plugin->commands);
    } else if (args.has("dependNode")) {
        std::vector<std::string> types;
        for (const PluginNodeType& type : plugin->nodeTypes)
            types.push_back(type.name);
        result = mel::Value::ofStringArray(types);
    } else {
        interp.error(
            "pluginInfo -q needs one of -loaded, -path, -vendor, -version, -command, -dependNode, -listPlugins");
        return false;
    }
    return true;
}

}  // namespace

// Runs inside the constructor of the session, so it must use the interpreter it is given; calling
// interpreter() from here would re-enter the creation of the session.
void registerPluginCommands(mel::Interpreter& interp)
{
    interp.defineCommand("loadPlugin", loadPluginCommand);
    interp.defineCommand("unloadPlugin", unloadPluginCommand);
    interp.defineCommand("pluginInfo", pluginInfoCommand);
}

}  // namespace host
