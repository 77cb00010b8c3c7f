/*
 * Splits a command's arguments into flags with their values and plain positional words. parseFlags
 * scans the whole list for the query flag first, since that decides whether flags take values,
 * then walks the arguments once and fills the map, the order list and the positional list. The
 * getters look up a long name in that map and convert the stored value on each read. Parsing stops
 * at the first error with the output partly filled, so the result counts only after a true return.
 */
#include "flag_table.h"

#include <charconv>

#include "mel/interpreter.h"

namespace mel {

namespace {

// Searched ahead of the command's own list, so a command entry named "q" or "e" would not be
// reached.
const FlagDef kModeFlags[] = {{"q", "query", FlagType::None}, {"e", "edit", FlagType::None}};

// Expects a word that isFlagWord accepted, as it drops the first character unseen. The result may
// point into `known`, so it is valid only while that vector is unchanged.
const FlagDef* findFlag(const std::vector<FlagDef>& known, const std::string& word) {
    const std::string name = word.substr(1);
    for (const FlagDef& def : kModeFlags) {
        if (name == def.shortName || name == def.longName) {
            return &def;
        }
    }
    for (const FlagDef& def : known) {
        if (name == def.shortName || name == def.longName) {
            return &def;
        }
    }
    return nullptr;
}

// A digit or '.' after the dash marks a negative number: "-5" and "-.5" stay values, as does a
// lone "-".
bool isFlagWord(const Value& value) {
    return value.kind == Kind::String && value.s.size() > 1 && value.s[0] == '-' &&
           !(value.s[1] >= '0' && value.s[1] <= '9') && value.s[1] != '.';
}

// A string counts only if from_chars consumes it to the end: "12" passes, "12a" stops at 'a' and
// fails, and "1.5" fails when `integral` is set. A leading space or '+' fails too. A Float value
// is refused for `integral` even when it is whole.
bool wholeNumber(const Value& value, bool integral) {
    if (value.kind == Kind::Int) {
        return true;
    }
    if (value.kind == Kind::Float) {
        return !integral;
    }
    if (value.kind != Kind::String || value.s.empty()) {
        return false;
    }
    const char* first = value.s.data();
    const char* last = first + value.s.size();
    if (integral) {
        long long parsed = 0;
        auto result = std::from_chars(first, last, parsed);
        return result.ec == std::errc() && result.ptr == last;
    }
    double parsed = 0.0;
    auto result = std::from_chars(first, last, parsed);
    return result.ec == std::errc() && result.ptr == last;
}

bool fits(FlagType type, const Value& value) {
    bool ignored = false;
    switch (type) {
        case FlagType::String: return !value.isArray() && value.kind != Kind::Void;
        case FlagType::Int: return wholeNumber(value, true);
        case FlagType::Float: return wholeNumber(value, false);
        case FlagType::Bool: return booleanWord(value, ignored);
        case FlagType::None: return true;
    }
    return false;
}

const char* typeWord(FlagType type) {
    switch (type) {
        case FlagType::String: return "string";
        case FlagType::Int: return "int";
        case FlagType::Float: return "float";
        case FlagType::Bool: return "boolean";
        case FlagType::None: break;
    }
    return "none";
}

}  // namespace

// Words match exactly, so "True" is refused. When the result is false, `out` keeps what it held.
bool booleanWord(const Value& value, bool& out) {
    if (value.kind == Kind::Int || value.kind == Kind::Float) {
        out = value.asFloat() != 0.0;
        return true;
    }
    if (value.kind != Kind::String) {
        return false;
    }
    static const char* const kTrue[] = {"1", "true", "on", "yes"};
    static const char* const kFalse[] = {"0", "false", "off", "no"};
    for (const char* word : kTrue) {
        if (value.s == word) {
            out = true;
            return true;
        }
    }
    for (const char* word : kFalse) {
        if (value.s == word) {
            out = false;
            return true;
        }
    }
    return false;
}

// A flag can be present with an empty list, as in query mode; that gives the fallback too, and
// front() is not called on an empty vector.
std::string ParsedFlags::text(const char* longName, const std::string& fallback) const {
    auto found = values_.find(longName);
    return found == values_.end() || found->second.empty() ? fallback : found->second.front().asString();
}

int ParsedFlags::integer(const char* longName, int fallback) const {
    auto found = values_.find(longName);
    return found == values_.end() || found->second.empty() ? fallback : found->second.front().asInt();
}

double ParsedFlags::number(const char* longName, double fallback) const {
    auto found = values_.find(longName);
    return found == values_.end() || found->second.empty() ? fallback : found->second.front().asFloat();
}

bool ParsedFlags::boolean(const char* longName, bool fallback) const {
    auto found = values_.find(longName);
    if (found == values_.end()) {
        return fallback;
    }
    if (found->second.empty()) {
        return true;  // given without a value (query mode, or a flag that takes none)
    }
    bool value = fallback;
    // If the stored value is no boolean word, `value` still holds the fallback.
    booleanWord(found->second.front(), value);
    return value;
}

std::vector<std::string> ParsedFlags::texts(const char* longName) const {
    std::vector<std::string> result;
    auto found = values_.find(longName);
    if (found != values_.end()) {
        for (const Value& value : found->second) {
            result.push_back(value.asString());
        }
    }
    return result;
}

bool parseFlags(Interpreter& interp, const CommandCall& call, const std::vector<FlagDef>& known, ParsedFlags& out) {
    out = ParsedFlags();
    bool queryMode = false;
    // Needs its own pass because the query flag may come last: in `-label m -q`, "m" then becomes
    // positional rather than the value of -label.
    for (const Value& arg : call.args) {
        if (isFlagWord(arg) && (arg.s == "-q" || arg.s == "-query")) {
            queryMode = true;
        }
    }
    for (size_t i = 0; i < call.args.size(); ++i) {
        const Value& arg = call.args[i];
        if (!isFlagWord(arg)) {
            out.positional_.push_back(arg);
            continue;
        }
        const FlagDef* def = findFlag(known, arg.s);
        if (def == nullptr) {
            interp.error("Invalid flag '" + arg.s + "'");
            return false;
        }
        // The lookup creates the entry even when no value follows, and has() relies on that key.
        std::vector<Value>& values = out.values_[def->longName];
        if (values.empty()) {
            out.order_.push_back(def->longName);
        }
        if (def->type == FlagType::None || queryMode) {
            continue;
        }
        // Any word that fits is taken, so a String flag followed by "-x" takes "-x" as its value.
        if (i + 1 >= call.args.size() || !fits(def->type, call.args[i + 1])) {
            interp.error("Flag '" + arg.s + "' needs an argument of type " + typeWord(def->type));
            return false;
        }
        // Advancing `i` here keeps the value from being read again as an argument: for "-w 10 x",
        // `i` goes from 0 to 1 and the loop resumes at 2.
        values.push_back(call.args[++i]);
    }
    return true;
}

}  // namespace mel
