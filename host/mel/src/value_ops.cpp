/*
 * Carries out MEL's operators and type conversions on Value, whose kind says which member holds
 * the data. binaryOperation picks a rule from the operator and both kinds, trying text first, then
 * vectors, ints and finally doubles, so the order of its tests decides the outcome. convert
 * handles scalars through scalarTo and arrays by passing elements from arrayElement to
 * setArrayElement, which calls convert again for the scalar. Functions that can fail return false
 * with a message, which their callers pass up unchanged. No state is kept between calls.
 */
#include "value_ops.h"

#include <cmath>
#include <cstdint>
#include <sstream>

namespace mel {

namespace {

// Two's-complement wrap, as 32-bit integer arithmetic in MEL behaves.
int wrapInt(long long value)
{
    // The unsigned casts drop the high bits by modulo arithmetic, so 2147483647 + 1 comes in as
    // 2147483648 and leaves as -2147483648.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned long long>(value)));
}

bool isNumber(Kind kind)
{
    return kind == Kind::Int || kind == Kind::Float;
}

bool isScalar(Kind kind)
{
    return kind == Kind::Int || kind == Kind::Float || kind == Kind::String || kind == Kind::Vector;
}

// Widens a scalar to three components. A plain number is repeated, so 2 becomes <<2, 2, 2>>, which
// lets vectorOperation add or subtract it component by component.
std::array<double, 3> asVector(const Value& value)
{
    if (value.kind == Kind::Vector) {
        return value.v;
    }
    if (value.kind == Kind::String) {
        std::array<double, 3> parts{};
        std::istringstream words(value.s);
        // Missing words leave the zeros set above and a fourth word is ignored, so "1 2" gives
        // <<1, 2, 0>>.
        for (double& part : parts) {
            std::string word;
            if (!(words >> word)) {
                break;
            }
            part = Value::ofString(word).asFloat();
        }
        return parts;
    }
    double f = value.asFloat();
    return {f, f, f};
}

Value scalarTo(const Value& from, Kind to)
{
    switch (to) {
        case Kind::Int:
            return Value::ofInt(from.asInt());
        case Kind::Float:
            return Value::ofFloat(from.asFloat());
        case Kind::String:
            return Value::ofString(from.asString());
        case Kind::Vector: {
            auto v = asVector(from);
            return Value::ofVector(v[0], v[1], v[2]);
        }
        default:
            return Value();
    }
}

bool comparison(const std::string& op)
{
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// Builds the comparisons from == and < alone and returns 1 or 0. An operator that matches no test
// falls through to >=, so callers must check comparison(op) first. Writing <= as a < b || a == b
// keeps it false when a double is NaN, which !(b < a) would not.
template <typename T>
int compareResult(const std::string& op, const T& a, const T& b)
{
    if (op == "==")
        return a == b;
    if (op == "!=")
        return !(a == b);
    if (op == "<")
        return a < b;
    if (op == "<=")
        return a < b || a == b;
    if (op == ">")
        return b < a;
    return b < a || a == b;
}

// Needs at least one vector operand, which binaryOperation ensures. Pairings without a rule, such
// as < or a scalar divided by a vector, reach the error at the end.
bool vectorOperation(const std::string& op, const Value& left, const Value& right, Value& out, std::string& error)
{
    auto a = asVector(left);
    auto b = asVector(right);
    bool bothVectors = left.kind == Kind::Vector && right.kind == Kind::Vector;
    if (op == "==" || op == "!=") {
        // Comparing the equality with the operator test flips the answer for !=: equal vectors
        // give true == false, hence 0.
        out = Value::ofInt((a == b) == (op == "=="));
        return true;
    }
    if (op == "+" || op == "-") {
        double sign = op == "+" ? 1.0 : -1.0;
        out = Value::ofVector(a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2]);
        return true;
    }
    if (op == "*") {
        if (bothVectors) {
            out = Value::ofFloat(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
        } else {
            // If the left operand is not the vector, the right one must be. The other is reduced
            // to a number, so <<1, 2, 3>> * 2 gives <<2, 4, 6>> in either order.
            const auto& vec = left.kind == Kind::Vector ? a : b;
            double scale = left.kind == Kind::Vector ? right.asFloat() : left.asFloat();
            out = Value::ofVector(vec[0] * scale, vec[1] * scale, vec[2] * scale);
        }
        return true;
    }
    if (op == "/" && left.kind == Kind::Vector && !bothVectors) {
        double divisor = right.asFloat();
        out = Value::ofVector(a[0] / divisor, a[1] / divisor, a[2] / divisor);
        return true;
    }
    if (op == "^" && bothVectors) {
        // Cross product, so operand order matters: <<1, 0, 0>> ^ <<0, 1, 0>> is <<0, 0, 1>>, and
        // swapping the two flips the sign.
        out = Value::ofVector(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
        return true;
    }
    error = std::string("Operator \"") + op + "\" cannot be used with " + typeName(left.kind) + " and " +
            typeName(right.kind) + " values.";
    return false;
}

bool intOperation(const std::string& op, int a, int b, Value& out, std::string& error)
{
    // In 64 bits a sum, difference or product of two 32-bit ints cannot overflow; wrapInt then
    // cuts the result back.
    long long x = a;
    long long y = b;
    if (op == "+") {
        out = Value::ofInt(wrapInt(x + y));
    } else if (op == "-") {
        out = Value::ofInt(wrapInt(x - y));
    } else if (op == "*") {
        out = Value::ofInt(wrapInt(x * y));
    } else if (op == "/" || op == "%") {
        if (y == 0) {
            error = "Division by zero.";
            return false;
        }
        // -2147483648 / -1 is 2147483648 here and wraps to -2147483648, where int division would
        // overflow. Both operators truncate towards zero: -7 / 2 is -3 and -7 % 2 is -1.
        out = Value::ofInt(wrapInt(op == "/" ? x / y : x % y));
    } else {
        error = std::string("Operator \"") + op + "\" cannot be used with int values.";
        return false;
    }
    return true;
}

// Mixed int and float operands arrive here too, already widened by binaryOperation. A zero divisor
// is not an error as it is for ints; IEEE arithmetic gives an infinity or NaN.
bool floatOperation(const std::string& op, double a, double b, Value& out, std::string& error)
{
    if (op == "+") {
        out = Value::ofFloat(a + b);
    } else if (op == "-") {
        out = Value::ofFloat(a - b);
    } else if (op == "*") {
        out = Value::ofFloat(a * b);
    } else if (op == "/") {
        out = Value::ofFloat(a / b);
    } else if (op == "%") {
        out = Value::ofFloat(std::fmod(a, b));
    } else {
        error = std::string("Operator \"") + op + "\" cannot be used with float values.";
        return false;
    }
    return true;
}

}  // namespace

const char* typeName(Kind kind)
{
    switch (kind) {
        case Kind::Void:
            return "nothing";
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
        case Kind::Vector:
            return "vector";
        case Kind::IntArray:
            return "int[]";
        case Kind::FloatArray:
            return "float[]";
        case Kind::StringArray:
            return "string[]";
        case Kind::VectorArray:
            return "vector[]";
    }
    return "nothing";
}

Kind elementKind(Kind arrayKind)
{
    switch (arrayKind) {
        case Kind::IntArray:
            return Kind::Int;
        case Kind::FloatArray:
            return Kind::Float;
        case Kind::StringArray:
            return Kind::String;
        case Kind::VectorArray:
            return Kind::Vector;
        default:
            return arrayKind;
    }
}

Kind arrayKindOf(Kind scalarKind)
{
    switch (scalarKind) {
        case Kind::Int:
            return Kind::IntArray;
        case Kind::Float:
            return Kind::FloatArray;
        case Kind::String:
            return Kind::StringArray;
        case Kind::Vector:
            return Kind::VectorArray;
        default:
            return scalarKind;
    }
}

Value defaultValue(Kind kind)
{
    Value value;
    // Setting the kind is enough because a fresh Value already holds zeros and empty containers.
    value.kind = kind;
    return value;
}

size_t arraySize(const Value& array)
{
    switch (array.kind) {
        case Kind::IntArray:
            return array.ia.size();
        case Kind::FloatArray:
            return array.fa.size();
        case Kind::StringArray:
            return array.sa.size();
        case Kind::VectorArray:
            return array.va.size();
        default:
            return 0;
    }
}

Value arrayElement(const Value& array, size_t index)
{
    // Reading past the end neither fails nor grows the array, unlike a write through
    // setArrayElement.
    bool inside = index < arraySize(array);
    switch (array.kind) {
        case Kind::IntArray:
            return Value::ofInt(inside ? array.ia[index] : 0);
        case Kind::FloatArray:
            return Value::ofFloat(inside ? array.fa[index] : 0.0);
        case Kind::StringArray:
            return Value::ofString(inside ? array.sa[index] : std::string());
        case Kind::VectorArray: {
            std::array<double, 3> v = inside ? array.va[index] : std::array<double, 3>{};
            return Value::ofVector(v[0], v[1], v[2]);
        }
        default:
            return Value();
    }
}

bool resizeArray(Value& array, size_t size, std::string& error)
{
    // Checked before resizing, so an oversized request allocates nothing and leaves the array as
    // it was. The largest accepted size is 4194304.
    if (size > kMaxArrayElements) {
        error = "Array size " + std::to_string(size) + " is beyond the limit of " + std::to_string(kMaxArrayElements) +
                " elements.";
        return false;
    }
    switch (array.kind) {
        case Kind::IntArray:
            array.ia.resize(size);
            break;
        case Kind::FloatArray:
            array.fa.resize(size);
            break;
        case Kind::StringArray:
            array.sa.resize(size);
            break;
        case Kind::VectorArray:
            array.va.resize(size);
            break;
        default:
            error = "Not an array.";
            return false;
    }
    return true;
}

bool setArrayElement(Value& array, size_t index, const Value& scalar, std::string& error)
{
    Value element;
    // Converting first means a refused value leaves the array at its old size. A target that is
    // not an array can pass this step, but its size counts as 0, so resizeArray then refuses it.
    if (!convert(scalar, elementKind(array.kind), element, error)) {
        return false;
    }
    // Writing index 5 of a two-element array resizes it to 6 and leaves elements 2 to 4 at the
    // element type's zero.
    if (index >= arraySize(array) && !resizeArray(array, index + 1, error)) {
        return false;
    }
    switch (array.kind) {
        case Kind::IntArray:
            array.ia[index] = element.i;
            break;
        case Kind::FloatArray:
            array.fa[index] = element.f;
            break;
        case Kind::StringArray:
            array.sa[index] = std::move(element.s);
            break;
        case Kind::VectorArray:
            array.va[index] = element.v;
            break;
        default:
            break;
    }
    return true;
}

bool convert(const Value& from, Kind to, Value& out, std::string& error)
{
    // Equal kinds are copied whole, Void included, so asking for Void from an expression that
    // gives nothing succeeds.
    if (from.kind == to) {
        out = from;
        return true;
    }
    if (isScalar(from.kind) && isScalar(to)) {
        out = scalarTo(from, to);
        return true;
    }
    // Holds for array targets: IntArray maps to Int and back to IntArray. Int fails the first test
    // because it comes back as IntArray; Void passes that test but fails the second, being its own
    // element kind.
    if (from.isArray() && arrayKindOf(elementKind(to)) == to && to != elementKind(to)) {
        Value result = defaultValue(to);
        size_t size = arraySize(from);
        if (!resizeArray(result, size, error)) {
            return false;
        }
        for (size_t i = 0; i < size; ++i) {
            if (!setArrayElement(result, i, arrayElement(from, i), error)) {
                return false;
            }
        }
        // Assigned last, so a failed element leaves out unchanged.
        out = std::move(result);
        return true;
    }
    if (from.kind == Kind::Void) {
        error = std::string("A value of type ") + typeName(to) + " was expected, but the expression gives nothing.";
    } else {
        error = std::string("Cannot convert data of type ") + typeName(from.kind) + " to type " + typeName(to) + ".";
    }
    return false;
}

bool binaryOperation(const std::string& op, const Value& left, const Value& right, Value& out, std::string& error)
{
    if (!isScalar(left.kind) || !isScalar(right.kind)) {
        error = std::string("Operator \"") + op + "\" cannot be used with " + typeName(left.kind) + " and " +
                typeName(right.kind) + " values.";
        return false;
    }
    bool leftString = left.kind == Kind::String;
    bool rightString = right.kind == Kind::String;
    // Must come before the vector and number rules, because one string is enough to turn + into
    // concatenation: "a" + 1 joins the two texts.
    if (op == "+" && (leftString || rightString)) {
        std::string a = left.asString();
        std::string b = right.asString();
        if (a.size() + b.size() > kMaxStringBytes) {
            error = "String longer than " + std::to_string(kMaxStringBytes) + " bytes.";
            return false;
        }
        out = Value::ofString(a + b);
        return true;
    }
    // Two strings compare as text, so "10" < "9" is 1. A string against a number goes on to the
    // double comparison below, where "10" < 9 is 0.
    if (comparison(op) && leftString && rightString) {
        out = Value::ofInt(compareResult(op, left.s, right.s));
        return true;
    }
    if (left.kind == Kind::Vector || right.kind == Kind::Vector) {
        if (leftString || rightString) {
            // a vector against a string compares their texts
            if (op == "==" || op == "!=") {
                out = Value::ofInt((left.asString() == right.asString()) == (op == "=="));
                return true;
            }
        }
        return vectorOperation(op, left, right, out, error);
    }
    if ((leftString || rightString) && !comparison(op)) {
        error = std::string("Operator \"") + op + "\" cannot be used with string values.";
        return false;
    }
    // Two ints stay in integer arithmetic, so 7 / 2 is 3; a float operand sends the pair to
    // doubles, and 7 / 2.0 is 3.5.
    if (left.kind == Kind::Int && right.kind == Kind::Int) {
        if (comparison(op)) {
            out = Value::ofInt(compareResult(op, left.i, right.i));
            return true;
        }
        return intOperation(op, left.i, right.i, out, error);
    }
    double a = left.asFloat();
    double b = right.asFloat();
    if (comparison(op)) {
        out = Value::ofInt(compareResult(op, a, b));
        return true;
    }
    if (!isNumber(left.kind) || !isNumber(right.kind)) {
        error = std::string("Operator \"") + op + "\" cannot be used with string values.";
        return false;
    }
    return floatOperation(op, a, b, out, error);
}

bool negate(const Value& operand, Value& out, std::string& error)
{
    switch (operand.kind) {
        case Kind::Int:
            // Widened before negating because the opposite of -2147483648 does not fit an int; it
            // wraps back to -2147483648.
            out = Value::ofInt(wrapInt(-static_cast<long long>(operand.i)));
            return true;
        case Kind::Float:
            out = Value::ofFloat(-operand.f);
            return true;
        case Kind::Vector:
            out = Value::ofVector(-operand.v[0], -operand.v[1], -operand.v[2]);
            return true;
        default:
            error = std::string("Cannot negate a value of type ") + typeName(operand.kind) + ".";
            return false;
    }
}

bool isTrue(const Value& value, bool& out, std::string& error)
{
    if (!isScalar(value.kind)) {
        error = std::string("A value of type ") + typeName(value.kind) + " cannot be used as a condition.";
        return false;
    }
    // Ints are tested directly and the other scalars through asFloat, so the string "0" is false.
    out = value.kind == Kind::Int ? value.i != 0 : value.asFloat() != 0.0;
    return true;
}

}  // namespace mel
