/*
 * Turns a command's arguments into a list of flag uses, each with its own values, plus the
 * leftover positional words. parseFlags looks for the query flag first if `modes` allows it, then
 * reads for each flag as many values as its definition asks for, testing them with numberValue and
 * booleanValue. The getters search the uses by long name: the single-value readers go through
 * values() and see the latest use, while texts() gathers from all of them. Parsing stops at the
 * first error and leaves what was read so far, so the output counts only after a true return.
 */
#include "mel/flags.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "mel/interpreter.h"

namespace mel {

namespace {

const FlagDef kQueryFlag = {"q", "query", FlagType::None};
const FlagDef kEditFlag = {"e", "edit", FlagType::None};

// "-name" with a letter after the dash: a flag, not a negative number or a
// lone dash.
bool isFlagWord(const Value& value)
{
    return value.kind == Kind::String && value.s.size() >= 2 && value.s[0] == '-' &&
           std::isalpha(static_cast<unsigned char>(value.s[1])) != 0;
}

bool named(const FlagDef& def, const std::string& name)
{
    return name == def.shortName || name == def.longName;
}

// A mode flag wins over a command flag of the same name, but only if its bit is set in `modes`.
// Without the bit, "-q" or "-e" falls through to the command's list and can have its own meaning
// there.
const FlagDef* findFlag(const std::vector<FlagDef>& known, unsigned modes, const std::string& word)
{
    const std::string name = word.substr(1);
    if ((modes & kQueryMode) != 0 && named(kQueryFlag, name)) {
        return &kQueryFlag;
    }
    if ((modes & kEditMode) != 0 && named(kEditFlag, name)) {
        return &kEditFlag;
    }
    for (const FlagDef& def : known) {
        if (named(def, name)) {
            return &def;
        }
    }
    return nullptr;
}

bool fits(FlagType type, const Value& value)
{
    double number = 0.0;
    bool truth = false;
    switch (type) {
        case FlagType::String:
            return !value.isArray() && value.kind != Kind::Void;
        // Int shares the Float test, so "2.5" is accepted for an Int flag; the conversion is left
        // to asInt() when integerAt reads it.
        case FlagType::Int:
        case FlagType::Float:
            return numberValue(value, number);
        case FlagType::Bool:
            return booleanValue(value, truth);
        case FlagType::None:
            return true;
    }
    return false;
}

const char* typeWord(FlagType type)
{
    switch (type) {
        case FlagType::String:
            return "string";
        case FlagType::Int:
            return "int";
        case FlagType::Float:
            return "float";
        case FlagType::Bool:
            return "boolean";
        case FlagType::None:
            break;
    }
    return "none";
}

// Static, so the reference values() returns for an absent flag stays valid after the call.
const std::vector<Value>& noValues()
{
    static const std::vector<Value> none;
    return none;
}

}  // namespace

bool ParsedFlags::has(const char* longName) const
{
    for (const Use& use : uses_) {
        if (use.longName == longName) {
            return true;
        }
    }
    return false;
}

const std::vector<Value>& ParsedFlags::values(const char* longName) const
{
    // Searches from the back, so the last use wins: after `-w 10 -w 20` the values are those of
    // the second, {20}. The reference points into this object and ends with it.
    for (auto use = uses_.rbegin(); use != uses_.rend(); ++use) {
        if (use->longName == longName) {
            return use->values;
        }
    }
    return noValues();
}

std::string ParsedFlags::text(const char* longName, const std::string& fallback) const
{
    const std::vector<Value>& given = values(longName);
    return given.empty() ? fallback : given.front().asString();
}

int ParsedFlags::integer(const char* longName, int fallback) const
{
    return integerAt(longName, 0, fallback);
}

double ParsedFlags::number(const char* longName, double fallback) const
{
    return numberAt(longName, 0, fallback);
}

// values() is empty both for an absent flag and for one given without a value, so has() must tell
// them apart first: the former gives the fallback, the latter true.
bool ParsedFlags::boolean(const char* longName, bool fallback) const
{
    if (!has(longName)) {
        return fallback;
    }
    const std::vector<Value>& given = values(longName);
    if (given.empty()) {
        return true;
    }
    bool value = fallback;
    return booleanValue(given.front(), value) ? value : fallback;
}

double ParsedFlags::numberAt(const char* longName, int index, double fallback) const
{
    const std::vector<Value>& given = values(longName);
    double value = fallback;
    // The sign is tested before the cast, since a negative index would turn into a huge size_t. An
    // index past the last value gives the fallback.
    if (index >= 0 && static_cast<size_t>(index) < given.size() &&
        numberValue(given[static_cast<size_t>(index)], value)) {
        return value;
    }
    return fallback;
}

int ParsedFlags::integerAt(const char* longName, int index, int fallback) const
{
    const std::vector<Value>& given = values(longName);
    if (index >= 0 && static_cast<size_t>(index) < given.size()) {
        return given[static_cast<size_t>(index)].asInt();
    }
    return fallback;
}

// Joins the values of all uses in the order given: `-button A -button B` gives A and B, where
// text() gives B.
std::vector<std::string> ParsedFlags::texts(const char* longName) const
{
    std::vector<std::string> all;
    for (const Use& use : uses_) {
        if (use.longName == longName) {
            for (const Value& value : use.values) {
                all.push_back(value.asString());
            }
        }
    }
    return all;
}

bool parseFlags(Interpreter& interp, const CommandCall& call, const std::vector<FlagDef>& known, ParsedFlags& out,
                unsigned modes)
{
    out = ParsedFlags();
    bool queryMode = false;
    if ((modes & kQueryMode) != 0) {
        // Done ahead of the main loop because a query flag at the end also stops earlier flags
        // from taking values.
        for (const Value& arg : call.args) {
            if (isFlagWord(arg) && named(kQueryFlag, arg.s.substr(1))) {
                queryMode = true;
            }
        }
    }
    for (size_t i = 0; i < call.args.size(); ++i) {
        const Value& arg = call.args[i];
        if (!isFlagWord(arg)) {
            out.positional_.push_back(arg);
            continue;
        }
        const FlagDef* def = findFlag(known, modes, arg.s);
        if (def == nullptr) {
            interp.error("Invalid flag '" + arg.s + "'");
            return false;
        }
        ParsedFlags::Use use;
        use.longName = def->longName;
        // A flag with a count of 3 followed by "1 0 0" takes all three words, moving `i` from 0 to
        // 3. In query mode the count is 0 and such words become positional.
        const int count = def->type == FlagType::None || queryMode ? 0 : def->count;
        for (int k = 0; k < count; ++k) {
            if (i + 1 >= call.args.size() || !fits(def->type, call.args[i + 1])) {
                interp.error("Flag '" + arg.s + "' needs " +
                             (count > 1 ? std::to_string(count) + " arguments" : std::string("an argument")) +
                             " of type " + typeWord(def->type));
                return false;
            }
            use.values.push_back(call.args[++i]);
        }
        // Must come before the push below, or has() would find this very use and the name would
        // not enter order_.
        if (!out.has(def->longName)) {
            out.order_.push_back(def->longName);
        }
        out.uses_.push_back(std::move(use));
    }
    return true;
}

// Writes `out` only on success, which lets callers preload it with a default.
bool numberValue(const Value& value, double& out)
{
    switch (value.kind) {
        case Kind::Int:
            out = value.i;
            return true;
        case Kind::Float:
            out = value.f;
            return true;
        case Kind::String: {
            // strtod skips leading white space, so " 5" has to be refused here.
            if (value.s.empty() || std::isspace(static_cast<unsigned char>(value.s[0])) != 0) {
                return false;
            }
            // strtod sets errno on a range error but does not clear it, so an old ERANGE would
            // otherwise reject a good number.
            errno = 0;
            char* end = nullptr;
            const double parsed = std::strtod(value.s.c_str(), &end);
            // "12px" leaves `end` at 'p' and fails. strtod also reads "inf" and "nan", which the
            // finite test turns away.
            if (*end != '\0' || errno == ERANGE || !std::isfinite(parsed)) {
                return false;
            }
            out = parsed;
            return true;
        }
        default:
            return false;
    }
}

bool booleanValue(const Value& value, bool& out)
{
    // A string that is no boolean word gets a second chance as a number, so "0.0" gives false and
    // "2.5" true.
    if (value.kind == Kind::String && booleanWord(value.s, out)) {
        return true;
    }
    double number = 0.0;
    if (numberValue(value, number)) {
        out = number != 0.0;
        return true;
    }
    return false;
}

std::vector<std::string> positionalNames(const ParsedFlags& flags)
{
    std::vector<std::string> names;
    for (const Value& value : flags.positional()) {
        // Arrays are flattened in place, so names passed in an array and names passed one by one
        // give the same list. Void values are dropped.
        if (value.kind == Kind::StringArray) {
            names.insert(names.end(), value.sa.begin(), value.sa.end());
        } else if (value.kind != Kind::Void) {
            names.push_back(value.asString());
        }
    }
    return names;
}

}  // namespace mel
