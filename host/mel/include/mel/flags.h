// Flag parsing for every command of the stand-in host that is not a
// plug-in's: the interpreter's built-ins, the scene's commands and the
// plug-in commands. Each command lists its flags, and an invocation is
// checked against the list before the command acts, as the host does for
// every command ("Invalid flag '-x'", "Flag '-x' needs an argument of type
// int").
#pragma once

#include <string>
#include <vector>

#include "mel/command.h"
#include "mel/value.h"

namespace mel {

class Interpreter;

enum class FlagType {
    None,
    String,
    Int,
    Float,
    Bool
};

struct FlagDef {
    const char* shortName;  // without '-'
    const char* longName;
    FlagType type;  // None: the flag takes no value
    int count = 1;  // values it takes (ignored for None)
};

// The flags every command of a kind knows without listing them: -q/-query
// (in query mode flags take no values: `menu -q -label m`) and -e/-edit.
enum FlagModes : unsigned {
    kNoModes = 0,
    kQueryMode = 1,
    kEditMode = 2,
    kQueryAndEdit = 3
};

class ParsedFlags {
public:
    bool has(const char* longName) const;
    bool query() const { return has("query"); }
    bool edit() const { return has("edit"); }
    // The values of the last use of a flag; empty when absent (or in query
    // mode, or for a flag that takes none).
    const std::vector<Value>& values(const char* longName) const;
    // The first value of the last use, or `fallback` when there is none.
    std::string text(const char* longName, const std::string& fallback = std::string()) const;
    int integer(const char* longName, int fallback = 0) const;
    double number(const char* longName, double fallback = 0.0) const;
    // A flag given without a value (query mode, or one that takes none) is true.
    bool boolean(const char* longName, bool fallback = false) const;
    // Value `index` of the last use of a flag that takes several.
    double numberAt(const char* longName, int index, double fallback) const;
    int integerAt(const char* longName, int index, int fallback) const;
    // Every value of every use of a flag that may be repeated (-button A -button B).
    std::vector<std::string> texts(const char* longName) const;
    const std::vector<Value>& positional() const { return positional_; }
    // Long names in the order given (the first use of each), -query and -edit included.
    const std::vector<std::string>& order() const { return order_; }

private:
    friend bool parseFlags(Interpreter&, const CommandCall&, const std::vector<FlagDef>&, ParsedFlags&, unsigned);
    struct Use {
        std::string longName;
        std::vector<Value> values;
    };
    std::vector<Use> uses_;
    std::vector<std::string> order_;
    std::vector<Value> positional_;
};

// False, with the error reported through the interpreter, when the call does
// not fit the flags: an unknown flag, a missing or ill-typed value.
bool parseFlags(Interpreter& interp, const CommandCall& call, const std::vector<FlagDef>& known, ParsedFlags& out,
                unsigned modes = kQueryAndEdit);

// A number from a value: an int, a float, or text that is wholly a finite number.
bool numberValue(const Value& value, double& out);
// A boolean word (see booleanWord) or any number, non-zero being true.
bool booleanValue(const Value& value, bool& out);
// The positional arguments as strings, arrays flattened (`select $objects`).
std::vector<std::string> positionalNames(const ParsedFlags& flags);

}  // namespace mel
