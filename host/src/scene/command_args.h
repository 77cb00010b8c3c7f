// Argument parsing for the scene's MEL commands: each command lists its
// flags with the number and type of values each takes, and an invocation is
// checked against the list before the command acts.
#pragma once

#include <mel/command.h>
#include <mel/value.h>

#include <string>
#include <vector>

namespace mel {
class Interpreter;
}

namespace host {

enum class FlagValue { None, Int, Number, Bool, String };

struct CommandFlag {
    const char* shortName;  // without '-'
    const char* longName;
    FlagValue type;
    int count;  // values the flag takes (0 with FlagValue::None)
};

class CommandArgs {
public:
    bool has(const char* longName) const;
    // In query mode (-q given to a command that takes it) flags take no
    // values and only say what is asked.
    bool query() const { return query_; }
    // The values of the last use of a flag; empty when absent.
    const std::vector<mel::Value>& values(const char* longName) const;
    // Every use of a repeatable flag (ls -type a -type b), values first.
    std::vector<std::string> texts(const char* longName) const;
    double number(const char* longName, int index, double fallback) const;
    int integer(const char* longName, int index, int fallback) const;
    bool boolean(const char* longName, bool fallback) const;
    std::string text(const char* longName, const std::string& fallback) const;
    const std::vector<mel::Value>& positional() const { return positional_; }
    // Long names in the order the flags were given.
    const std::vector<std::string>& order() const { return order_; }

private:
    friend bool parseCommandArgs(mel::Interpreter&, const mel::CommandCall&, const std::vector<CommandFlag>&, bool,
                                 CommandArgs&);
    struct Use {
        std::string longName;
        std::vector<mel::Value> values;
    };
    std::vector<Use> uses_;
    std::vector<std::string> order_;
    std::vector<mel::Value> positional_;
    bool query_ = false;
};

// False, with the error reported ("Invalid flag '-x'", "Flag '-x' needs an
// argument of type int", ...), when the call does not fit the flags.
// `queryable` adds -q/-query.
bool parseCommandArgs(mel::Interpreter& interp, const mel::CommandCall& call, const std::vector<CommandFlag>& flags,
                      bool queryable, CommandArgs& out);

// A number from a value: ints, floats and text that is wholly a number.
bool numberOf(const mel::Value& value, double& out);
// 1/0, true/false, on/off, yes/no, or any number (non-zero is true).
bool booleanOf(const mel::Value& value, bool& out);
// Positional arguments as strings, arrays flattened (`select $objects`).
std::vector<std::string> positionalNames(const CommandArgs& args);

}  // namespace host
