// Commands as the interpreter calls them: built-ins of the stand-in host, the
// scene commands, and the commands plug-ins register, all through one table.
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

// Walks a CommandCall's arguments: flags by short or long name, then the
// plain arguments. Reports problems through Interpreter::error().
class ArgCursor {
public:
    ArgCursor(Interpreter& interp, const CommandCall& call);
    // Is the flag present anywhere (by "-s" or "-long")?
    bool has(const char* shortName, const char* longName) const;
    // The value that follows the flag, as string / int / float / bool
    // (1/0, true/false, on/off, yes/no). False, with an error reported, when
    // the flag is absent or has no argument.
    bool string(const char* shortName, const char* longName, std::string& out);
    bool integer(const char* shortName, const char* longName, int& out);
    bool number(const char* shortName, const char* longName, double& out);
    bool boolean(const char* shortName, const char* longName, bool& out);
    // The arguments that are neither flags nor flag values, given the flags
    // this command knows with the number of values each takes (list short
    // and long names alike, with or without their '-').
    std::vector<Value> positional(const std::vector<std::pair<std::string, int>>& flagArity) const;

private:
    int find(const char* shortName, const char* longName) const;
    Interpreter& interp_;
    const CommandCall& call_;
};

}  // namespace mel
