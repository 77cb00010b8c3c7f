// Numbers on v and vt lines come out exactly as strtod gives them, and a v
// line is a point exactly when "v %lg %lg %lg" would convert three numbers
// (and refused otherwise).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "obj_test_support.h"

namespace {

// A v statement: "v" then a blank, the end, or what may start a number.
bool isVertexLine(const std::string& line)
{
    return line.size() >= 1 && line[0] == 'v' &&
           (line.size() == 1 || std::strchr(" \t\v\f0123456789+-.", line[1]) != nullptr);
}

// The v rule done the slow, obvious way: three strtod calls (each skips
// white space first, as the format's blanks and %lg do).
bool referencePoint(const std::string& line, double (&xyz)[3])
{
    if (!isVertexLine(line)) {
        return false;
    }
    const char* p = line.c_str() + 1;
    for (double& value : xyz) {
        char* end = nullptr;
        value = std::strtod(p, &end);
        if (end == p) {
            return false;
        }
        p = end;
    }
    return true;
}

void expectLikeStrtod(const std::string& line)
{
    double expected[3] = {0, 0, 0};
    const bool isPoint = referencePoint(line, expected);
    const objtest::Read read = objtest::readText(line + "\n");
    if (!isPoint && isVertexLine(line)) {
        EXPECT_EQ(read.result.error, objreader::ObjError::BadVertex) << "line: " << line;
        EXPECT_EQ(read.result.line, 1u) << "line: " << line;
        return;
    }
    ASSERT_TRUE(read.result.ok()) << read.result.reason;
    ASSERT_EQ(read.frame.points.size(), isPoint ? 1u : 0u) << "line: " << line;
    if (isPoint) {
        const meshcache::CachePoint& p = read.frame.points[0];
        EXPECT_EQ(objtest::bitsOf(p.x), objtest::bitsOf(expected[0])) << "line: " << line << " x " << p.x;
        EXPECT_EQ(objtest::bitsOf(p.y), objtest::bitsOf(expected[1])) << "line: " << line << " y " << p.y;
        EXPECT_EQ(objtest::bitsOf(p.z), objtest::bitsOf(expected[2])) << "line: " << line << " z " << p.z;
    }
}

struct Literal {
    const char* text;
    double value;  // what a correct strtod gives; NaN for the NaN spellings
};

const Literal kTrickyLiterals[] = {
    {"0.1", 0.1},
    {"1e-320", 1e-320},  // subnormal
    {"4.9406564584124654e-324", 4.9406564584124654e-324},
    {"2.2250738585072011e-308", 2.2250738585072011e-308},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    {"1.7976931348623159e308", INFINITY},  // rounds past the largest double
    {"3E4570711268", INFINITY},
    {"1e-400", 0.0},
    {"-0", -0.0},
    {"+5", 5.0},
    {"+.5e1", 5.0},
    {"-.5", -0.5},
    {"1.", 1.0},
    {"00012", 12.0},
    {"9007199254740993", 9007199254740992.0},  // halfway: rounds to even
    {"inf", INFINITY},
    {"-Infinity", -INFINITY},
    {"nan", NAN},
    {"-nan", NAN},
    {"0x1p-3", 0.125},
    {"-0X1.8P1", -3.0},
    {"0x1.fffffffffffff8p1023", INFINITY},
};

TEST(ObjNumbers, TrickyLiteralsComeOutAsStrtodGivesThem)
{
    for (const Literal& literal : kTrickyLiterals) {
        const std::string text = literal.text;
        SCOPED_TRACE(text);
        const objtest::Read read = objtest::readText("v " + text + " " + text + " " + text + "\nvt " + text + " 1\n");
        ASSERT_EQ(read.frame.points.size(), 1u);
        const double x = read.frame.points[0].x;
        if (std::isnan(literal.value)) {
            EXPECT_TRUE(std::isnan(x));
        } else {
            EXPECT_EQ(objtest::bitsOf(x), objtest::bitsOf(literal.value)) << x;
        }
        EXPECT_EQ(objtest::bitsOf(x), objtest::bitsOf(std::strtod(literal.text, nullptr)));
        ASSERT_EQ(read.frame.uValues.size(), 1u);
        const float u = read.frame.uValues[0];
        EXPECT_TRUE(std::isnan(literal.value) ? std::isnan(u) : u == static_cast<float>(literal.value)) << u;
        expectLikeStrtod("v " + text + " " + text + " " + text);
    }
}

TEST(ObjNumbers, ANumberEndsWhereStrtodStops)
{
    // strtod reads "1" of "1e" and "0" of "0x": the rest starts no number,
    // so these lines hold fewer than three numbers and are refused.
    for (const char* line : {"v 1e 2 3", "v 1e+ 2 3", "v 0x 2 3", "v 1 2 .", "v 1 2 -", "v 1 2 +-3", "v 1 2 infinit"}) {
        expectLikeStrtod(line);
    }
    // ... while these run on into the next number.
    for (const char* line : {"v 1.5.5 2", "v 1-2-3", "v 0x1p1p2 3", "v infinity-5 1", "v nan(12)3 4"}) {
        expectLikeStrtod(line);
    }
}

// Plain decimals of every length either side of the dot, in lines of the
// common form, followed by more text: where the reader converts a number in
// one piece or two (at most 8 digits in all, or 8 a side) and where it ends
// (within 16 bytes or not) changes how it is read, but never its value.
TEST(ObjNumbers, PlainDecimalsOfEveryLengthComeOutAsStrtodGivesThem)
{
    const std::string digits = "98765432109876543210";
    std::vector<std::string> numbers;
    for (int whole = 0; whole <= 10; ++whole) {
        for (int fraction = -1; fraction <= 10; ++fraction) {  // -1: no dot
            if (whole == 0 && fraction <= 0) {
                continue;
            }
            std::string number = digits.substr(0, static_cast<std::size_t>(whole));
            if (fraction >= 0) {
                number += "." + digits.substr(static_cast<std::size_t>(whole), static_cast<std::size_t>(fraction));
            }
            numbers.push_back(number);
            numbers.push_back("-" + number);
        }
    }
    std::string text;
    for (const std::string& number : numbers) {
        text += "v " + number + " " + number + " " + number + "\nvt " + number + " " + number + "\n";
    }
    const objtest::Read read = objtest::readText(text);
    ASSERT_TRUE(read.result.ok()) << read.result.reason;
    ASSERT_EQ(read.frame.points.size(), numbers.size());
    ASSERT_EQ(read.frame.uValues.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const double expected = std::strtod(numbers[i].c_str(), nullptr);
        EXPECT_EQ(objtest::bitsOf(read.frame.points[i].x), objtest::bitsOf(expected)) << numbers[i];
        EXPECT_EQ(objtest::bitsOf(read.frame.points[i].z), objtest::bitsOf(expected)) << numbers[i];
        EXPECT_EQ(read.frame.vValues[i], static_cast<float>(expected)) << numbers[i];
    }
}

// Random lines built from the characters numbers are made of: the reader
// must agree with strtod on every value and on which lines are points. The
// lines are read one by one, and the points also as one text, so that most
// are followed by more text, as in a file.
TEST(ObjNumbers, RandomNumberishLinesAgreeWithStrtod)
{
    std::mt19937 random(20240607u);
    const std::string alphabet = "0123456789012345678901234567890123456789..eE+-xXpPaAfFinINtyY()";
    const std::string spaces = " \t\v\f";
    std::uniform_int_distribution<std::size_t> pickChar(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> pickSpace(0, spaces.size() - 1);
    std::uniform_int_distribution<int> length(1, 30);
    std::uniform_int_distribution<int> digits(1, 24);
    std::uniform_int_distribution<int> exponent(-340, 320);
    std::uniform_int_distribution<int> coin(0, 3);
    std::string text;
    std::vector<std::array<double, 3>> expected;
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i) {
        std::string line = "v";
        for (int n = 0; n < 3; ++n) {
            if (coin(random) != 0) {
                line += spaces[pickSpace(random)];
            }
            if (coin(random) == 0) {
                // Noise: any mix of number characters.
                for (int k = length(random); k > 0; --k) {
                    line += alphabet[pickChar(random)];
                }
            } else {
                // A well-formed decimal, long mantissas and far exponents
                // included, where rounding is hardest.
                if (coin(random) == 0) {
                    line += '-';
                }
                const int count = digits(random);
                const int point = std::uniform_int_distribution<int>(0, count)(random);
                for (int k = 0; k < count; ++k) {
                    if (k == point) {
                        line += '.';
                    }
                    line += static_cast<char>('0' + random() % 10);
                }
                if (coin(random) == 0) {
                    line += "e" + std::to_string(exponent(random));
                }
            }
        }
        double xyz[3] = {0, 0, 0};
        if (referencePoint(line, xyz)) {
            expected.push_back({xyz[0], xyz[1], xyz[2]});
            lines.push_back(line);
            text += line + "\n";
        }
        if (i < 2000) {
            expectLikeStrtod(line);
        }
    }
    const objtest::Read read = objtest::readText(text);
    ASSERT_TRUE(read.result.ok()) << read.result.reason;
    ASSERT_EQ(read.frame.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const meshcache::CachePoint& p = read.frame.points[i];
        ASSERT_EQ(objtest::bitsOf(p.x), objtest::bitsOf(expected[i][0])) << lines[i];
        ASSERT_EQ(objtest::bitsOf(p.y), objtest::bitsOf(expected[i][1])) << lines[i];
        ASSERT_EQ(objtest::bitsOf(p.z), objtest::bitsOf(expected[i][2])) << lines[i];
    }
}

}  // namespace
