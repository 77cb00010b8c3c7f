// MEL's rules for values: type names, conversions between types, array
// elements and the arithmetic, comparison and concatenation operators.
// Failures return false with the message to show in `error`.
#pragma once

#include <cstddef>
#include <string>

#include "mel/value.h"

namespace mel {

// Bounds that keep a runaway script from exhausting memory.
constexpr size_t kMaxArrayElements = size_t{1} << 22;
constexpr size_t kMaxStringBytes = size_t{1} << 26;

const char* typeName(Kind kind);    // "int", "string[]", ...
Kind elementKind(Kind arrayKind);   // IntArray -> Int; scalars map to themselves
Kind arrayKindOf(Kind scalarKind);  // Int -> IntArray
Value defaultValue(Kind kind);      // 0, 0.0, "", <<0,0,0>> or an empty array

size_t arraySize(const Value& array);
Value arrayElement(const Value& array, size_t index);  // past the end: the element type's zero
// Converts `scalar` to the element type and stores it, growing the array.
bool setArrayElement(Value& array, size_t index, const Value& scalar, std::string& error);
bool resizeArray(Value& array, size_t size, std::string& error);

// MEL's conversions between scalar types and, element by element, between
// array types. Scalar to array and back is refused.
bool convert(const Value& from, Kind to, Value& out, std::string& error);

// `op` is one of + - * / % ^ == != < <= > >=.
bool binaryOperation(const std::string& op, const Value& left, const Value& right, Value& out, std::string& error);
bool negate(const Value& operand, Value& out, std::string& error);
// Condition value: numbers are true when not zero, strings by their number.
bool isTrue(const Value& value, bool& out, std::string& error);

}  // namespace mel
