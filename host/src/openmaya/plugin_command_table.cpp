#include "openmaya/plugin_command_table.h"

#include <maya/MArgList.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>

#include <mel/interpreter.h>

#include <algorithm>

#include "openmaya/command_invocation.h"
#include "openmaya/plugin_object.h"
#include "openmaya/session.h"
#include "openmaya/syntax_data.h"
#include "scene/plugin_abi.h"

namespace host {
namespace {

// MEL hands over values; a command sees the words of its MArgList.
MArgList toArgList(const mel::CommandCall& call, std::string& commandString)
{
    MArgList args;
    commandString = call.name;
    auto add = [&](const MString& word) {
        args.addArg(word);
        commandString += " ";
        commandString += word.asChar();
    };
    for (const mel::Value& value : call.args) {
        switch (value.kind) {
            case mel::Kind::Void:
                break;
            case mel::Kind::Int:
            case mel::Kind::Float:
            case mel::Kind::String:
                add(MString(value.asString().c_str()));
                break;
            case mel::Kind::Vector:
                for (double d : value.v)
                    add(MString(mel::Value::ofFloat(d).asString().c_str()));
                break;
            case mel::Kind::IntArray:
                for (int i : value.ia)
                    add(MString(mel::Value::ofInt(i).asString().c_str()));
                break;
            case mel::Kind::FloatArray:
                for (double d : value.fa)
                    add(MString(mel::Value::ofFloat(d).asString().c_str()));
                break;
            case mel::Kind::StringArray:
                for (const std::string& s : value.sa)
                    add(MString(s.c_str()));
                break;
            case mel::Kind::VectorArray:
                for (const auto& v : value.va) {
                    for (double d : v)
                        add(MString(mel::Value::ofFloat(d).asString().c_str()));
                }
                break;
        }
    }
    return args;
}

struct RegisteredCommand {
    std::string name;
    std::weak_ptr<PluginObject> plugin;
    MCreatorFunction creator;
    PluginAbi abi;
    bool checked;  // false when registered without a syntax
    MSyntax syntax;

    bool operator()(mel::Interpreter& interp, const mel::CommandCall& call, mel::Value& result) const
    {
        std::shared_ptr<PluginObject> owner = plugin.lock();
        if (!owner) {
            interp.error("The plug-in of command \"" + name + "\" is no longer loaded");
            return false;
        }
        std::string commandString;
        const MArgList args = toArgList(call, commandString);
        if (checked) {
            ParsedArgs parsed;
            std::string problem;
            if (!parseArguments(syntax.data(), args, parsed, problem)) {
                interp.error(problem);
                return false;
            }
        }
        MPxCommand* command = static_cast<MPxCommand*>(creator());
        if (!command) {
            interp.error("The creator of command \"" + name + "\" made no command");
            return false;
        }
        ++owner->runningCommands;
        MStatus status;
        {
            CommandInvocation invocation(*command, syntax, commandString);
            status = callDoIt(abi, *command, args);
            result = invocation.result;
        }
        destroyCommand(abi, command);
        --owner->runningCommands;
        // A failed doIt stops the script; what went wrong it has shown itself.
        return status == MS::kSuccess;
    }
};

}  // namespace

MStatus registerPluginCommand(const std::shared_ptr<PluginObject>& plugin, const std::string& name,
                              MCreatorFunction creator, MCreateSyntaxFunction createSyntax)
{
    mel::Interpreter& interp = interpreter();
    if (name.empty()) {
        MGlobal::displayError("Cannot register a command without a name");
        return MS::kFailure;
    }
    if (interp.hasCommand(name)) {
        MGlobal::displayError(("Cannot register command \"" + name + "\": a command of that name exists").c_str());
        return MS::kFailure;
    }
    if (!creator) {
        MGlobal::displayError(("Cannot register command \"" + name + "\": no creator function").c_str());
        return MS::kFailure;
    }
    const PluginAbi abi = currentPluginAbi();
    RegisteredCommand command{name,
                              plugin,
                              creator,
                              abi,
                              createSyntax != nullptr,
                              createSyntax ? callCreateSyntax(abi, createSyntax) : MSyntax()};
    interp.defineCommand(name, command);
    plugin->commands.push_back(name);
    return MS::kSuccess;
}

MStatus deregisterPluginCommand(PluginObject& plugin, const std::string& name)
{
    auto found = std::find(plugin.commands.begin(), plugin.commands.end(), name);
    if (found == plugin.commands.end()) {
        MGlobal::displayError(
            ("Cannot deregister command \"" + name + "\": plug-in \"" + plugin.name + "\" has not registered it")
                .c_str());
        return MS::kFailure;
    }
    interpreter().removeCommand(name);
    plugin.commands.erase(found);
    return MS::kSuccess;
}

}  // namespace host
