/*
 * Checks the count and the kind of a command's arguments before its body uses them. Each check
 * reports its own error through the interpreter and returns false, so callers chain checks with ||
 * and simply return false. The count has to be checked first, because the two readers index
 * call.args without a bounds test.
 */
#include "builtin_support.h"

#include <charconv>

#include "value_ops.h"

namespace mel {

bool argumentCount(Interpreter& interp, const CommandCall& call, size_t least, size_t most)
{
    if (call.args.size() < least || call.args.size() > most) {
        interp.error("Wrong number of arguments on call to " + call.name + ".");
        return false;
    }
    return true;
}

bool textArgument(Interpreter& interp, const CommandCall& call, size_t index, std::string& out)
{
    const Value& value = call.args[index];
    if (value.isArray() || value.kind == Kind::Void) {
        interp.error(call.name + ": argument " + std::to_string(index + 1) + " must be a string, not " +
                     typeName(value.kind) + ".");
        return false;
    }
    out = value.asString();
    return true;
}

bool numberArgument(Interpreter& interp, const CommandCall& call, size_t index, double& out)
{
    const Value& value = call.args[index];
    if (value.kind == Kind::Int || value.kind == Kind::Float) {
        out = value.asFloat();
        return true;
    }
    // The whole string has to be a number: "12" and "1.5" pass, while "12abc", " 12" and "+5" are
    // refused, since from_chars skips no blanks and takes no plus sign.
    if (value.kind == Kind::String && !value.s.empty()) {
        const char* first = value.s.data();
        const char* last = first + value.s.size();
        auto parsed = std::from_chars(first, last, out);
        if (parsed.ec == std::errc() && parsed.ptr == last) {
            return true;
        }
    }
    interp.error(call.name + ": argument " + std::to_string(index + 1) + " must be a number, not " +
                 (value.kind == Kind::String ? "\"" + value.s + "\"" : std::string(typeName(value.kind))) + ".");
    return false;
}

}  // namespace mel
