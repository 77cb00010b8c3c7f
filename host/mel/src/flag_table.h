// Flag parsing for the built-in commands: each command lists its flags, and
// an invocation is checked against the list before the command acts, as the
// host does for every command ("Invalid flag '-x'").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "mel/command.h"

namespace mel {

enum class FlagType { None, String, Int, Float, Bool };

struct FlagDef {
    const char* shortName;  // without '-'
    const char* longName;
    FlagType type;          // None: the flag takes no value
};

class ParsedFlags {
public:
    bool has(const char* longName) const { return values_.count(longName) != 0; }
    bool query() const { return has("query"); }
    bool edit() const { return has("edit"); }
    // The first value given for the flag, or `fallback` when absent.
    std::string text(const char* longName, const std::string& fallback = std::string()) const;
    int integer(const char* longName, int fallback = 0) const;
    double number(const char* longName, double fallback = 0.0) const;
    bool boolean(const char* longName, bool fallback = false) const;
    // Every value given for a flag that may be repeated (-button A -button B).
    std::vector<std::string> texts(const char* longName) const;
    const std::vector<Value>& positional() const { return positional_; }
    // Long names in the order given (the first use of each).
    const std::vector<std::string>& order() const { return order_; }

private:
    friend bool parseFlags(Interpreter&, const CommandCall&, const std::vector<FlagDef>&, ParsedFlags&);
    std::map<std::string, std::vector<Value>> values_;
    std::vector<std::string> order_;
    std::vector<Value> positional_;
};

// Every def list implicitly knows -q/-query and -e/-edit. In query mode
// flags take no values (`menu -q -label m`). Unknown flags, missing or
// ill-typed values are reported through the interpreter and give false.
bool parseFlags(Interpreter& interp, const CommandCall& call, const std::vector<FlagDef>& known, ParsedFlags& out);

// A boolean word as the host accepts it: 1/0, true/false, on/off, yes/no.
bool booleanWord(const Value& value, bool& out);

}  // namespace mel
