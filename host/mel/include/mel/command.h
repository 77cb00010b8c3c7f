// Commands as the interpreter calls them: built-ins of the stand-in host, the
// scene commands, and the commands plug-ins register, all through one table.
// mel/flags.h reads their flags.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mel/value.h"

namespace mel {

class Interpreter;

// One invocation. In command syntax (`setAttr -type "string" n.a "x";`) every
// word becomes one argument: flags are Strings beginning with '-', unquoted
// words are Strings, numbers are Int or Float, a backtick or (expression)
// gives its value. In function syntax (`setAttr("n.a", 1)`) the arguments are
// the expressions' values. Commands treat both alike.
struct CommandCall {
    std::string name;
    std::vector<Value> args;
    int line = 0;  // line of the statement in its script
};

// Returns true on success with the command's value in `result` (Void when it
// has none). On failure the command has already reported why through
// Interpreter::error() and returns false; the interpreter then stops the
// script (unless inside catch()).
using CommandFn = std::function<bool(Interpreter& interp, const CommandCall& call, Value& result)>;

}  // namespace mel
