/*
 * Checks a MEL command call against the command's flag table and offers typed reads of the result.
 * Parsing settles query mode first, then walks the arguments once, sorting them into flag uses and
 * positional values. A flag may be given by either name but is recorded under its long one, which
 * is the name the readers must ask for. The same number and boolean conversions serve the check
 * and most reads, and a read that finds nothing usable gives the caller's fallback.
 */
#include "command_args.h"

#include <mel/interpreter.h>

#include <cerrno>
#include <cmath>
#include <cctype>
#include <cstdlib>

namespace host {

namespace {

const char* typeName(FlagValue type)
{
    switch (type) {
    case FlagValue::Int:
        return "int";
    case FlagValue::Number:
        return "float";
    case FlagValue::Bool:
        return "boolean";
    case FlagValue::String:
        return "string";
    case FlagValue::None:
        break;
    }
    return "none";
}

// Int and Number share one test, so 2.5 or "7" is accepted for an Int flag. A String flag takes
// any single value, numbers included.
bool fits(const mel::Value& value, FlagValue type)
{
    double number = 0.0;
    bool flag = false;
    switch (type) {
    case FlagValue::Int:
    case FlagValue::Number:
        return numberOf(value, number);
    case FlagValue::Bool:
        return booleanOf(value, flag);
    case FlagValue::String:
        return !value.isArray() && value.kind != mel::Kind::Void;
    case FlagValue::None:
        break;
    }
    return false;
}

// "-name" where name starts with a letter: a flag, not a negative number
// or a lone dash.
bool looksLikeFlag(const mel::Value& value)
{
    // The size test protects the access to s[1], and the cast is needed because isalpha is
    // undefined for negative char values. "-5", "-.5" and "-" all count as plain arguments.
    return value.kind == mel::Kind::String && value.s.size() >= 2 && value.s[0] == '-' &&
           std::isalpha(static_cast<unsigned char>(value.s[1]));
}

const CommandFlag* findFlag(const std::vector<CommandFlag>& flags, const std::string& name)
{
    for (const CommandFlag& flag : flags) {
        if (name == flag.shortName || name == flag.longName) {
            return &flag;
        }
    }
    return nullptr;
}

const std::vector<mel::Value>& noValues()
{
    // Static, so that values can return a reference that outlives the call.
    static const std::vector<mel::Value> none;
    return none;
}

}  // namespace

bool CommandArgs::has(const char* longName) const
{
    for (const Use& use : uses_) {
        if (use.longName == longName) {
            return true;
        }
    }
    return false;
}

const std::vector<mel::Value>& CommandArgs::values(const char* longName) const
{
    // Searching from the back makes the last use win. The returned reference points into this
    // object and holds only while its uses are unchanged.
    for (auto it = uses_.rbegin(); it != uses_.rend(); ++it) {
        if (it->longName == longName) {
            return it->values;
        }
    }
    return noValues();
}

std::vector<std::string> CommandArgs::texts(const char* longName) const
{
    std::vector<std::string> all;
    for (const Use& use : uses_) {
        if (use.longName == longName) {
            for (const mel::Value& value : use.values) {
                all.push_back(value.asString());
            }
        }
    }
    return all;
}

double CommandArgs::number(const char* longName, int index, double fallback) const
{
    const std::vector<mel::Value>& given = values(longName);
    double value = fallback;
    // The sign is tested before the cast, since -1 would become a huge index.
    if (index >= 0 && static_cast<std::size_t>(index) < given.size() && numberOf(given[static_cast<std::size_t>(index)], value)) {
        return value;
    }
    return fallback;
}

int CommandArgs::integer(const char* longName, int index, int fallback) const
{
    const std::vector<mel::Value>& given = values(longName);
    if (index >= 0 && static_cast<std::size_t>(index) < given.size()) {
        // Unlike number, this does not fall back on a value that is present but not numeric; asInt
        // decides the result.
        return given[static_cast<std::size_t>(index)].asInt();
    }
    return fallback;
}

bool CommandArgs::boolean(const char* longName, bool fallback) const
{
    const std::vector<mel::Value>& given = values(longName);
    bool value = fallback;
    // A flag given in query mode has no values, so it reads as the fallback here; has tells
    // whether it was given.
    if (!given.empty() && booleanOf(given[0], value)) {
        return value;
    }
    return fallback;
}

std::string CommandArgs::text(const char* longName, const std::string& fallback) const
{
    const std::vector<mel::Value>& given = values(longName);
    return given.empty() ? fallback : given[0].asString();
}

bool parseCommandArgs(mel::Interpreter& interp, const mel::CommandCall& call, const std::vector<CommandFlag>& flags,
                      bool queryable, CommandArgs& out)
{
    out = CommandArgs();
    if (queryable) {
        // Query mode must be known before any flag is read, because -q may come last: in "-type
        // -q" the first flag must not demand a value.
        for (const mel::Value& arg : call.args) {
            if (looksLikeFlag(arg) && (arg.s == "-q" || arg.s == "-query")) {
                out.query_ = true;
            }
        }
    }
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        const mel::Value& arg = call.args[i];
        if (!looksLikeFlag(arg)) {
            out.positional_.push_back(arg);
            continue;
        }
        const std::string name = arg.s.substr(1);
        if (queryable && (name == "q" || name == "query")) {
            continue;
        }
        const CommandFlag* flag = findFlag(flags, name);
        if (flag == nullptr) {
            interp.error("Invalid flag '" + arg.s + "'");
            return false;
        }
        CommandArgs::Use use;
        use.longName = flag->longName;
        // For a flag with count 3, "-t 1 2 3" runs the loop three times and leaves i on the 3.
        const int count = out.query_ ? 0 : flag->count;
        for (int k = 0; k < count; ++k) {
            // Only the value's type is checked, so a String flag also takes text that begins with
            // '-' as its value.
            if (i + 1 >= call.args.size() || !fits(call.args[i + 1], flag->type)) {
                interp.error("Flag '" + arg.s + "' needs " +
                             (flag->count > 1 ? std::to_string(flag->count) + " arguments" : std::string("an argument")) +
                             " of type " + typeName(flag->type));
                // What was read before the failure remains in out, so the caller must go by the
                // return value.
                return false;
            }
            use.values.push_back(call.args[++i]);
        }
        // The name is copied before the move below, which would leave it unspecified.
        out.order_.push_back(use.longName);
        out.uses_.push_back(std::move(use));
    }
    return true;
}

bool numberOf(const mel::Value& value, double& out)
{
    switch (value.kind) {
    case mel::Kind::Int:
        out = value.i;
        return true;
    case mel::Kind::Float:
        out = value.f;
        return true;
    case mel::Kind::String: {
        if (value.s.empty()) {
            return false;
        }
        // strtod sets errno on a range error but does not clear it on success, so an old ERANGE
        // would reject a good number.
        errno = 0;
        char* end = nullptr;
        const double parsed = std::strtod(value.s.c_str(), &end);
        // Rejects text without a number, trailing text as in "3cm", overflow as in "1e999", and
        // the "inf" and "nan" that strtod accepts. Leading blanks pass because strtod skips them;
        // trailing ones do not.
        if (end == value.s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(parsed)) {
            return false;
        }
        out = parsed;
        return true;
    }
    default:
        return false;
    }
}

bool booleanOf(const mel::Value& value, bool& out)
{
    if (value.kind == mel::Kind::String) {
        const std::string& word = value.s;
        if (word == "true" || word == "on" || word == "yes" || word == "1") {
            out = true;
            return true;
        }
        if (word == "false" || word == "off" || word == "no" || word == "0") {
            out = false;
            return true;
        }
    }
    // Text that is none of the words may still be a number: "0.0" gives false and "2" gives true.
    // On failure out is untouched, which boolean relies on for its fallback.
    double number = 0.0;
    if (numberOf(value, number)) {
        out = number != 0.0;
        return true;
    }
    return false;
}

std::vector<std::string> positionalNames(const CommandArgs& args)
{
    std::vector<std::string> names;
    for (const mel::Value& value : args.positional()) {
        // Only string arrays are spread into separate names; a void value adds nothing, and other
        // values become one string each.
        if (value.kind == mel::Kind::StringArray) {
            names.insert(names.end(), value.sa.begin(), value.sa.end());
        } else if (value.kind != mel::Kind::Void) {
            names.push_back(value.asString());
        }
    }
    return names;
}

}  // namespace host
