/*
 * Implements the script value: a kind tag plus one field per kind, built by the factory functions
 * and read through conversions that accept every kind. Text becomes a number through its leading
 * digits, and all conversions to int go through one clamping step. A conversion with no sensible
 * answer, such as an array to a number, gives zero instead of failing.
 */
#include "mel/value.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace mel {

namespace {

// Reads the longest number at the start of `text` (after blanks), as MEL's
// string-to-number conversion does: "12abc" is 12, "abc" is 0.
double leadingNumber(const std::string& text)
{
    size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' || text[start] == '\r')) {
        ++start;
    }
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // from_chars accepts a leading '-' but not a '+', so the plus sign is skipped by hand.
    if (first != last && *first == '+') {
        ++first;
    }
    double value = 0.0;
    auto parsed = std::from_chars(first, last, value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched; saturate as strtod would.
        bool negative = first != last && *first == '-';
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    // Text without a number at its start, including empty text, gives 0.
    return parsed.ec == std::errc() ? value : 0.0;
}

int saturatingInt(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // Casting a double outside the range of int is undefined, so both ends are clamped first: 3e9
    // becomes INT_MAX. NaN passes neither comparison, which is why it is handled above.
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    // 2.7 becomes 2 and -2.7 becomes -2.
    return static_cast<int>(value);  // toward zero
}

// Puts one space between items and none at the ends; an empty array gives an empty string.
template <typename T, typename Format>
std::string joined(const std::vector<T>& items, Format format)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i != 0) {
            text += ' ';
        }
        text += format(items[i]);
    }
    return text;
}

std::string formatFloat(double value)
{
    char buffer[64];
    // Ten significant digits hide binary rounding, so 0.1 + 0.2 prints as 0.3, and trailing zeros
    // are dropped, so 3.0 prints as 3. The longest results are under twenty characters, well
    // within the buffer.
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

std::string formatVector(const std::array<double, 3>& v)
{
    return formatFloat(v[0]) + " " + formatFloat(v[1]) + " " + formatFloat(v[2]);
}

}  // namespace

Value Value::ofInt(int value)
{
    Value v;
    v.kind = Kind::Int;
    v.i = value;
    return v;
}

Value Value::ofFloat(double value)
{
    Value v;
    v.kind = Kind::Float;
    v.f = value;
    return v;
}

Value Value::ofString(std::string value)
{
    Value v;
    v.kind = Kind::String;
    v.s = std::move(value);
    return v;
}

Value Value::ofVector(double x, double y, double z)
{
    Value v;
    v.kind = Kind::Vector;
    v.v = {x, y, z};
    return v;
}

Value Value::ofIntArray(std::vector<int> values)
{
    Value v;
    v.kind = Kind::IntArray;
    v.ia = std::move(values);
    return v;
}

Value Value::ofFloatArray(std::vector<double> values)
{
    Value v;
    v.kind = Kind::FloatArray;
    v.fa = std::move(values);
    return v;
}

Value Value::ofStringArray(std::vector<std::string> values)
{
    Value v;
    v.kind = Kind::StringArray;
    v.sa = std::move(values);
    return v;
}

// A single Vector does not count as an array, although it has three components.
bool Value::isArray() const
{
    return kind == Kind::IntArray || kind == Kind::FloatArray || kind == Kind::StringArray || kind == Kind::VectorArray;
}

int Value::asInt() const
{
    switch (kind) {
        case Kind::Int:
            return i;
        case Kind::Float:
            return saturatingInt(f);
        case Kind::String:
            return saturatingInt(leadingNumber(s));
        case Kind::Vector:
            // A vector converts through its length: (3, 4, 0) gives 5.
            return saturatingInt(asFloat());
        default:
            return 0;
    }
}

double Value::asFloat() const
{
    switch (kind) {
        // An int converts exactly, since a double holds every 32-bit integer.
        case Kind::Int:
            return i;
        case Kind::Float:
            return f;
        case Kind::String:
            return leadingNumber(s);
        case Kind::Vector:
            return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        default:
            return 0.0;
    }
}

std::string Value::asString() const
{
    switch (kind) {
        case Kind::Void:
            return std::string();
        case Kind::Int:
            return std::to_string(i);
        case Kind::Float:
            return formatFloat(f);
        case Kind::String:
            return s;
        case Kind::Vector:
            return formatVector(v);
        case Kind::IntArray:
            return joined(ia, [](int x) { return std::to_string(x); });
        case Kind::FloatArray:
            return joined(fa, formatFloat);
        case Kind::StringArray:
            return joined(sa, [](const std::string& x) { return x; });
        case Kind::VectorArray:
            // The vectors run together without a mark between them: two vectors become six numbers
            // separated by spaces.
            return joined(va, formatVector);
    }
    return std::string();
}

// Recognizes exact lower-case words only. On a false return `out` is untouched, so callers can set
// their default beforehand.
bool booleanWord(const std::string& word, bool& out)
{
    static const char* const kTrue[] = {"1", "true", "on", "yes"};
    static const char* const kFalse[] = {"0", "false", "off", "no"};
    // The bound must equal the length of both word lists, which are walked in step.
    for (int i = 0; i < 4; ++i) {
        if (word == kTrue[i] || word == kFalse[i]) {
            out = word == kTrue[i];
            return true;
        }
    }
    return false;
}

}  // namespace mel
