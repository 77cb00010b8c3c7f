// A MEL value: int, float, string, vector, or an array of one of them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace mel {

enum class Kind {
    Void,
    Int,
    Float,
    String,
    Vector,
    IntArray,
    FloatArray,
    StringArray,
    VectorArray
};

struct Value {
    Kind kind = Kind::Void;
    int i = 0;                              // Int
    double f = 0.0;                         // Float
    std::string s;                          // String
    std::array<double, 3> v{};              // Vector
    std::vector<int> ia;                    // IntArray
    std::vector<double> fa;                 // FloatArray
    std::vector<std::string> sa;            // StringArray
    std::vector<std::array<double, 3>> va;  // VectorArray

    static Value ofInt(int value);
    static Value ofFloat(double value);
    static Value ofString(std::string value);
    static Value ofVector(double x, double y, double z);
    static Value ofIntArray(std::vector<int> values);
    static Value ofFloatArray(std::vector<double> values);
    static Value ofStringArray(std::vector<std::string> values);

    bool isArray() const;
    // MEL's conversions: "12abc" -> 12, 3.7 -> 3 (toward zero), arrays of one
    // element are not unwrapped. asString() of a float prints as MEL does
    // (10 significant digits, no trailing zeros); of an array it joins the
    // elements with single spaces.
    int asInt() const;
    double asFloat() const;
    std::string asString() const;
};

// The words the host reads as a boolean wherever it takes one (a flag's
// value, an argument, a bare word in an expression): 1/0, true/false,
// on/off, yes/no, in lower case.
bool booleanWord(const std::string& word, bool& out);

}  // namespace mel
