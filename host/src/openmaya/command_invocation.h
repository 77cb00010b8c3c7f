// One run of a plug-in command: what MPxCommand's members reach while doIt
// runs. Invocations nest when a command runs MEL that runs another command.
#pragma once

#include <maya/MSyntax.h>

#include <mel/value.h>

#include <string>

class MPxCommand;

namespace host {

struct CommandInvocation {
    MSyntax syntax;
    std::string commandString;
    mel::Value result;

    // Attaches to `command` and becomes the current invocation until
    // destroyed (the static setResult family writes to the current one).
    CommandInvocation(MPxCommand& command, const MSyntax& commandSyntax, const std::string& text);
    ~CommandInvocation();
    CommandInvocation(const CommandInvocation&) = delete;
    CommandInvocation& operator=(const CommandInvocation&) = delete;

    // The innermost running invocation; null outside any doIt.
    static CommandInvocation* current();

private:
    MPxCommand& command_;
};

}  // namespace host
