// The few numeric built-ins scripts use for frame ranges and steps.
#include <climits>
#include <cmath>

#include "builtin_support.h"
#include "interpreter_impl.h"

namespace mel {

namespace {

using UnaryFn = double (*)(double);

// Wraps a function of one number as a command. The result is a float even for an int argument, so
// floor of 3 gives 3 as a float.
CommandFn floatFunction(UnaryFn fn)
{
    return [fn](Interpreter& interp, const CommandCall& call, Value& result) {
        double x = 0;
        if (!argumentCount(interp, call, 1, 1) || !numberArgument(interp, call, 0, x)) {
            return false;
        }
        result = Value::ofFloat(fn(x));
        return true;
    };
}

// min and max keep ints as ints.
CommandFn pick(bool greater)
{
    return [greater](Interpreter& interp, const CommandCall& call, Value& result) {
        double a = 0;
        double b = 0;
        if (!argumentCount(interp, call, 2, 2) || !numberArgument(interp, call, 0, a) ||
            !numberArgument(interp, call, 1, b)) {
            return false;
        }
        // Ints are compared as doubles, which hold every 32-bit int exactly. A tie picks the first
        // argument. With one int and one float the answer is a float: min of 1 and 2.5 gives 1 as
        // a float. A numeric string also makes the result a float.
        bool first = greater ? a >= b : a <= b;
        if (call.args[0].kind == Kind::Int && call.args[1].kind == Kind::Int) {
            result = Value::ofInt(first ? call.args[0].i : call.args[1].i);
        } else {
            result = Value::ofFloat(first ? a : b);
        }
        return true;
    };
}

}  // namespace

void addMathBuiltins(Interpreter::Impl& impl)
{
    auto& commands = impl.commands;
    // The lambdas are needed because std::floor and the others are overloaded; a lambda without
    // captures converts to the one plain function pointer that floatFunction takes.
    commands["floor"] = floatFunction([](double x) { return std::floor(x); });
    commands["ceil"] = floatFunction([](double x) { return std::ceil(x); });
    commands["trunc"] = floatFunction([](double x) { return std::trunc(x); });
    commands["sqrt"] = floatFunction([](double x) { return std::sqrt(x); });
    commands["min"] = pick(false);
    commands["max"] = pick(true);
    commands["abs"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        double x = 0;
        if (!argumentCount(interp, call, 1, 1) || !numberArgument(interp, call, 0, x)) {
            return false;
        }
        const Value& arg = call.args[0];
        // Negating INT_MIN would overflow an int, so that one value takes the float branch and
        // gives 2147483648 as a float. Other ints stay ints.
        if (arg.kind == Kind::Int && arg.i != INT_MIN) {
            result = Value::ofInt(arg.i < 0 ? -arg.i : arg.i);
        } else {
            result = Value::ofFloat(std::fabs(x));
        }
        return true;
    };
    // The result is a float even for two ints: pow of 2 and 3 gives 8 as a float.
    commands["pow"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        double base = 0;
        double exponent = 0;
        if (!argumentCount(interp, call, 2, 2) || !numberArgument(interp, call, 0, base) ||
            !numberArgument(interp, call, 1, exponent)) {
            return false;
        }
        result = Value::ofFloat(std::pow(base, exponent));
        return true;
    };
}

}  // namespace mel
