/*
 * Reads flags and plain arguments straight from a command call's argument list, without parsing it
 * into a table first. Each typed reader searches the list for its flag, takes the argument right
 * after it and converts it, reporting an error through the interpreter when the flag or a usable
 * value is absent. The cursor keeps no position, so the readers can be called in any order.
 */
#include <charconv>

#include "flag_table.h"
#include "mel/command.h"
#include "mel/interpreter.h"

namespace mel {

namespace {

bool isFlag(const Value& value, const char* shortName, const char* longName) {
    // Only strings can be flags, so a negative number stored as an Int or Float never matches. The
    // size test also rules out an empty string and a lone "-".
    if (value.kind != Kind::String || value.s.size() < 2 || value.s[0] != '-') {
        return false;
    }
    const char* name = value.s.c_str() + 1;
    return (shortName != nullptr && value.s.compare(1, std::string::npos, shortName) == 0) ||
           (longName != nullptr && std::string(name) == longName);
}

// Prefers the short name for messages; when that is null, longName must not be.
std::string flagText(const char* shortName, const char* longName) {
    return std::string("-") + (shortName != nullptr ? shortName : longName);
}

// A string flag argument read as a number: all of it, or it is no number.
template <typename Number>
bool wholeNumber(const std::string& text, Number& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto parsed = std::from_chars(first, last, out);
    // The end check rejects trailing text: "12abc" parses as 12 but stops at 'a', so it fails,
    // though out may already hold 12. Leading spaces, a leading '+' and out-of-range numbers fail
    // too.
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == last;
}

// A name as the flag tables list it, with or without its '-'.
std::string bare(const std::string& name) {
    return !name.empty() && name[0] == '-' ? name.substr(1) : name;
}

}  // namespace

ArgCursor::ArgCursor(Interpreter& interp, const CommandCall& call) : interp_(interp), call_(call) {}

// Returns the first match, or -1. Every argument is examined, including those that are values of
// other flags, so a value spelled like the flag matches as well.
int ArgCursor::find(const char* shortName, const char* longName) const {
    for (size_t i = 0; i < call_.args.size(); ++i) {
        if (isFlag(call_.args[i], shortName, longName)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ArgCursor::has(const char* shortName, const char* longName) const {
    return find(shortName, longName) >= 0;
}

bool ArgCursor::string(const char* shortName, const char* longName, std::string& out) {
    int at = find(shortName, longName);
    // The tests run left to right, so the index is known to be valid before the next argument is
    // read. A following string is accepted even if it begins with '-'.
    if (at < 0 || static_cast<size_t>(at) + 1 >= call_.args.size() || call_.args[at + 1].isArray() ||
        call_.args[at + 1].kind == Kind::Void) {
        interp_.error("Flag '" + flagText(shortName, longName) + "' needs an argument of type string");
        return false;
    }
    out = call_.args[at + 1].asString();
    return true;
}

bool ArgCursor::integer(const char* shortName, const char* longName, int& out) {
    int at = find(shortName, longName);
    bool ok = at >= 0 && static_cast<size_t>(at) + 1 < call_.args.size();
    if (ok) {
        const Value& value = call_.args[at + 1];
        // A Float is refused rather than truncated, even when it is whole, such as 3.0.
        if (value.kind == Kind::Int) {
            out = value.i;
        } else if (value.kind == Kind::String) {
            ok = wholeNumber(value.s, out);
        } else {
            ok = false;
        }
    }
    if (!ok) {
        interp_.error("Flag '" + flagText(shortName, longName) + "' needs an argument of type int");
    }
    return ok;
}

bool ArgCursor::number(const char* shortName, const char* longName, double& out) {
    int at = find(shortName, longName);
    bool ok = at >= 0 && static_cast<size_t>(at) + 1 < call_.args.size();
    if (ok) {
        const Value& value = call_.args[at + 1];
        // Unlike integer(), this takes both numeric kinds, so an Int widens to a double.
        if (value.kind == Kind::Int || value.kind == Kind::Float) {
            out = value.asFloat();
        } else if (value.kind == Kind::String) {
            ok = wholeNumber(value.s, out);
        } else {
            ok = false;
        }
    }
    if (!ok) {
        interp_.error("Flag '" + flagText(shortName, longName) + "' needs an argument of type float");
    }
    return ok;
}

bool ArgCursor::boolean(const char* shortName, const char* longName, bool& out) {
    int at = find(shortName, longName);
    bool ok = at >= 0 && static_cast<size_t>(at) + 1 < call_.args.size() && booleanWord(call_.args[at + 1], out);
    if (!ok) {
        interp_.error("Flag '" + flagText(shortName, longName) + "' needs an argument of type boolean");
    }
    return ok;
}

// Each pair gives a flag name and how many values follow it. A flag not listed is kept in the
// result like a plain argument.
std::vector<Value> ArgCursor::positional(const std::vector<std::pair<std::string, int>>& flagArity) const {
    std::vector<Value> result;
    for (size_t i = 0; i < call_.args.size(); ++i) {
        const Value& arg = call_.args[i];
        // -1 marks an argument that is no listed flag, which keeps it distinct from a flag taking
        // 0 values.
        int skip = -1;
        if (arg.kind == Kind::String && arg.s.size() > 1 && arg.s[0] == '-') {
            for (const auto& [name, arity] : flagArity) {
                if (arg.s.compare(1, std::string::npos, bare(name)) == 0) {
                    skip = arity;
                    break;
                }
            }
        }
        if (skip < 0) {
            result.push_back(arg);
        } else {
            // Passes over the values; the loop's own ++i passes over the flag. With "type" listed
            // as 1, the arguments "-type", "string", "n.a" move i from 0 to 1, then to 2, leaving
            // only "n.a".
            i += static_cast<size_t>(skip);
        }
    }
    return result;
}

}  // namespace mel
