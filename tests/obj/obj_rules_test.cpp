// How statements are cut out of a text (line ends, blanks, comments,
// continued lines, byte-order marks) and which of them are refused rather
// than skipped: a skipped v line would shift every later index, so the file
// would convert with success and wrong geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "obj_test_support.h"

namespace {

using namespace std::string_literals;
using E = objreader::ObjError;
using Ids = std::vector<std::int32_t>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Point {
    double x, y, z;
};

// What a text gives: the arrays, or a refusal (`error` not None).
struct RuleCase {
    const char* name = "";
    std::string text;
    std::vector<Point> points;
    std::vector<float> u;
    std::vector<float> v;
    Ids counts;
    Ids vertexIds;
    E error = E::None;
    std::size_t line = 0;
    std::string reason;
};

RuleCase gives(const char* name, std::string text, std::vector<Point> points, std::vector<float> u = {},
               std::vector<float> v = {}, Ids counts = {}, Ids vertexIds = {})
{
    RuleCase c;
    c.name = name;
    c.text = std::move(text);
    c.points = std::move(points);
    c.u = std::move(u);
    c.v = std::move(v);
    c.counts = std::move(counts);
    c.vertexIds = std::move(vertexIds);
    return c;
}

RuleCase refused(const char* name, std::string text, std::size_t line, E error, std::string reason)
{
    RuleCase c;
    c.name = name;
    c.text = std::move(text);
    c.error = error;
    c.line = line;
    c.reason = std::move(reason);
    return c;
}

const char* const kNoThree = "v line does not give three numbers";
const char* const kNotText = "not an OBJ text file";

const RuleCase kRuleCases[] = {
    // A v line without three numbers, or a vt line without one, is refused.
    refused("VTwoNumbers", "v 1 2 3\nv 1 2\nf 1 2 3\n", 2, E::BadVertex, kNoThree),
    refused("VDecimalCommas", "v 0,5 0,5 0,5\n", 1, E::BadVertex, kNoThree),
    refused("VAlone", "v\n", 1, E::BadVertex, kNoThree),
    refused("VtAlone", "v 1 2 3\nvt\n", 2, E::BadVertex, "vt line gives no number"),
    refused("VtWord", "vt u v\n", 1, E::BadVertex, "vt line gives no number"),
    gives("ExtraNumbersDropped", "v 1 2 3 4\nv 1 2 3 0.5 0.25 1\nvt 0.5 0.25 0.75\n", {{1, 2, 3}, {1, 2, 3}}, {0.5f},
          {0.25f}),
    // One texture coordinate number is (u, 0).
    gives("VtOneNumber", "vt 0.5\nvt 0.25 \n", {}, {0.5f, 0.25f}, {0.0f, 0.0f}),
    // The non-finite spellings of a Windows C library keep later indices.
    gives("MsvcNonFinite",
          "v 1.#IND -1.#IND 1.#IND\nv 1.#INF -1.#INF 1.#INF00\nv -1.#QNAN 1.#SNAN -1.#INF00e+000\nv 1 2 3\n"
          "vt 1.#INF 1.#IND00\nf 1 2 4\n",
          {{kNaN, kNaN, kNaN}, {kInf, -kInf, kInf}, {kNaN, kNaN, -kInf}, {1, 2, 3}}, {INFINITY}, {NAN}, {3}, {0, 1, 3}),
    gives("MsvcAfterAComment", "v 1.#INF 2 3 # was 1.#INF\n", {{kInf, 2, 3}}),
    refused("MsvcWithoutItsOne", "v 2.#INF 1 1\n", 1, E::BadVertex, kNoThree),
    // Statements may start with blanks; a UTF-8 byte-order mark is skipped.
    gives("Indented", "  v 1 2 3\n\tv 4 5 6\n \v\f f 1 2 1\n", {{1, 2, 3}, {4, 5, 6}}, {}, {}, {3}, {0, 1, 0}),
    gives("Utf8ByteOrderMark", "\xEF\xBB\xBFv 1 2 3\nf 1 1 1\n", {{1, 2, 3}}, {}, {}, {3}, {0, 0, 0}),
    gives("OnlyAByteOrderMark", "\xEF\xBB\xBF", {}),
    // A line ending in '\' goes on in the next one.
    gives("ContinuedV", "v 1 2 \\\n3\nv 4\\\n 5 6\n", {{1, 2, 3}, {4, 5, 6}}),
    gives("ContinuedFace", "v 0 0 0\nv 1 0 0\nf 1 \\\n2 \\\r\n  1 2\r\n", {{0, 0, 0}, {1, 0, 0}}, {}, {}, {4},
          {0, 1, 0, 1}),
    gives("ContinuationIntoAnEmptyLineEnds", "v 1 2 3 \\\n\nv 4 5 6\n", {{1, 2, 3}, {4, 5, 6}}),
    gives("ContinuationAtTheEnd", "v 1 2 3 \\", {{1, 2, 3}}),
    gives("ContinuedExtraNumbersStayDropped", "v 1 2 3 4 \\\n 5 6 7\n", {{1, 2, 3}}),
    refused("ContinuedLinesCount", "v 1 2 \\\n3\nf 1 1 9\n", 3, E::BadIndex,
            "vertex index 9 names no v line (the file has 1)"),
    refused("ContinuedStatementErrsAtItsFirstLine", "v 0 0 0\nf 1 \\\n 1 \\\n x\n", 2, E::BadCorner,
            "corner 'x' is not v, v/vt, v//vn or v/vt/vn"),
    // A comment runs to the end of its own line and never goes on.
    gives("CommentEndingInBackslash", "# ascii art \\\nv 1 2 3\n", {{1, 2, 3}}),
    gives("TrailingCommentEndingInBackslash", "v 1 2 3 # note \\\nv 4 5 6\n", {{1, 2, 3}, {4, 5, 6}}),
    gives("ContinuationIntoACommentLineEnds", "v 1 2 3 \\\n# about the next\nv 4 5 6\n", {{1, 2, 3}, {4, 5, 6}}),
    // Line ends: LF, CRLF, a lone CR.
    gives("LoneCrLineEnds", "v 1 2 3\rv 4 5 6\rf 1 2 1\r", {{1, 2, 3}, {4, 5, 6}}, {}, {}, {3}, {0, 1, 0}),
    gives("MixedLineEnds", "v 1 2 3\r\nv 4 5 6\rv 7 8 9\nf 1 2 3", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {}, {}, {3},
          {0, 1, 2}),
    refused("LoneCrsCountAsLines", "v 1 2 3\r\rf 1 1 9\r", 3, E::BadIndex,
            "vertex index 9 names no v line (the file has 1)"),
    gives("BlanksOfFourKinds", "v\v1\f2\t3 \n", {{1, 2, 3}}),
    // '#' starts a comment at the start of a line or after a blank; inside
    // a word it is data.
    gives("HashInsideWords", "o BODY_Material_#24_0\nusemtl <Material#-9>\ng a#b\nv 4 5 6#7\n", {{4, 5, 6}}),
    refused("CommentTakesNumbersOff", "v 1 2 # 3\n", 1, E::BadVertex, kNoThree),
    gives("CommentAfterAFace", "v 1 2 3\nf 1 1 1 # 1 1\n\t# v 7 7 7\n", {{1, 2, 3}}, {}, {}, {3}, {0, 0, 0}),
    gives("HashRightAfterACorner", "v 1 2 3\nf 1 1 1#2\n", {{1, 2, 3}}, {}, {}, {3}, {0, 0, 0}),
    refused("HashInsideACorner", "v 1 2 3\nf 1 1 1/#2\n", 2, E::BadCorner,
            "corner '1/#2' is not v, v/vt, v//vn or v/vt/vn"),
    // A face of fewer than three corners could never be played back.
    refused("FaceOfTwoCorners", "v 1 2 3\nf 1 1\n", 2, E::TooFewCorners, "face line has fewer than three corners"),
    // What holds a NUL or starts as UTF-16 was given by mistake.
    refused("NulInAPointLine", "v 1 2 3\nv 1 2 3\0\n"s, 2, E::NotText, kNotText),
    refused("NulInAnUnreadLine", "vn 0 0 1\n\n# \0\n"s, 3, E::NotText, kNotText),
    refused("CacheBytes", std::string(16, '\0'), 1, E::NotText, kNotText),
    refused("Utf16LittleEndian", "\xFF\xFEv\0 \0001\0"s, 1, E::NotText, kNotText),
    refused("Utf16BigEndian", "\xFE\xFF\0v\0 "s, 1, E::NotText, kNotText),
};

bool sameDouble(double a, double b)
{
    return std::isnan(a) ? std::isnan(b) : objtest::bitsOf(a) == objtest::bitsOf(b);
}

class ObjRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ObjRules, GiveTheirArraysOrTheirRefusal)
{
    const RuleCase& c = GetParam();
    const objtest::Read read = objtest::readText(c.text);
    EXPECT_EQ(read.result.error, c.error) << read.result.line << ": " << read.result.reason;
    EXPECT_EQ(read.result.line, c.line);
    EXPECT_EQ(read.result.reason, c.reason);
    if (c.error == E::None) {
        ASSERT_EQ(read.frame.points.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_TRUE(sameDouble(read.frame.points[i].x, c.points[i].x)) << i << ": " << read.frame.points[i].x;
            EXPECT_TRUE(sameDouble(read.frame.points[i].y, c.points[i].y)) << i << ": " << read.frame.points[i].y;
            EXPECT_TRUE(sameDouble(read.frame.points[i].z, c.points[i].z)) << i << ": " << read.frame.points[i].z;
        }
        ASSERT_EQ(read.frame.uValues.size(), c.u.size());
        for (std::size_t i = 0; i < c.u.size(); ++i) {
            EXPECT_TRUE(sameDouble(read.frame.uValues[i], c.u[i])) << i;
            EXPECT_TRUE(sameDouble(read.frame.vValues[i], c.v[i])) << i;
        }
        EXPECT_EQ(read.frame.polygonCounts, c.counts);
        EXPECT_EQ(read.frame.polygonConnects, c.vertexIds);
    }
    // The same bytes from a stream give the same.
    std::FILE* file = std::fopen(objtest::writeFile(std::string(c.name) + ".obj", c.text).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    objtest::Read fromFile;
    fromFile.result = objreader::readObj(file, fromFile.frame);
    std::fclose(file);
    EXPECT_EQ(fromFile.result.error, read.result.error);
    EXPECT_EQ(fromFile.result.line, read.result.line);
    EXPECT_EQ(fromFile.result.reason, read.result.reason);
    if (c.error == E::None) {
        EXPECT_TRUE(objtest::sameFrame(fromFile.frame, read.frame));
    }
}

INSTANTIATE_TEST_SUITE_P(Obj, ObjRules, ::testing::ValuesIn(kRuleCases), objtest::CaseName());

// A '\' joins the next line to its statement whatever that line holds, as
// the format says; where the line joined starts a statement of its own, the
// read says so, naming both lines, so that a vertex taken into a group name
// (every later index shifted) is never silent.
TEST(ObjRules, AJoinedStatementIsWarnedOfWithBothLines)
{
    const auto joins = [](std::size_t line, const char* keyword) {
        return objreader::ObjWarning{line, "the '\\' at the end of this line joins line " + std::to_string(line + 1) +
                                               ", a " + keyword + " statement, to it"};
    };
    const struct {
        const char* name;
        std::string text;
        std::size_t points;
        std::vector<objreader::ObjWarning> warnings;
    } cases[] = {
        {"a group name takes a point", "v 0 0 0\ng left\\\nv 1 2 3\nv 4 5 6\n", 2, {joins(2, "v")}},
        {"a smoothing group takes an object", "v 0 0 0\ns 1 \\\r\n  o x\r\n", 1, {joins(2, "o")}},
        {"over three lines",
         "g a\\\nb \\\n\tusemtl m\ns 1 \\\rmtllib x.mtl\n",
         0,
         {joins(2, "usemtl"), joins(4, "mtllib")}},
        {"numbers and names go on quietly", "v 1 \\\n2 3\ng a \\\n b c\nf 1 \\\n 1 1\n", 1, {}},
        {"a comment never goes on", "# a \\\nv 1 2 3\ng a # b \\\nv 4 5 6\n", 2, {}},
        {"a keyword inside a word", "g a\\\nvertex 1\ng b\\\nvt1\n", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const objtest::Read read = objtest::readText(c.text);
        ASSERT_TRUE(read.result.ok()) << read.result.line << ": " << read.result.reason;
        EXPECT_EQ(read.frame.points.size(), c.points);
        ASSERT_EQ(read.result.warnings.size(), c.warnings.size());
        for (std::size_t i = 0; i < c.warnings.size(); ++i) {
            EXPECT_EQ(read.result.warnings[i].line, c.warnings[i].line);
            EXPECT_EQ(read.result.warnings[i].reason, c.warnings[i].reason);
        }
    }
    // Many of them: the first ones kept, the rest counted.
    std::string many;
    for (int i = 0; i < 20; ++i) {
        many += "g a\\\nv 1 2 3\n";
    }
    const objtest::Read read = objtest::readText(many);
    ASSERT_EQ(read.result.warnings.size(), objreader::ObjResult::kWarningsKept);
    EXPECT_EQ(read.result.warnings.back().line, 2 * objreader::ObjResult::kWarningsKept - 1);
    EXPECT_EQ(read.result.warningsNotKept, 20 - objreader::ObjResult::kWarningsKept);
}

// What a mesh cache cannot hold is counted, so that a converter can say
// what was left out: line and point statements, and points no face names.
TEST(ObjRules, WhatIsLeftOutIsCounted)
{
    const std::string points = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    const struct {
        const char* name;
        std::string text;
        std::size_t lineStatements;
        std::size_t pointStatements;
        std::size_t unusedPoints;
    } cases[] = {
        {"lines and points", points + "l 1 2 3\np 4\np 3\nf 1 2 3\n", 1, 2, 1},
        {"every point in a face", points + "f 1 2 3 4\nf 4 1 2\n", 0, 0, 0},
        {"no face at all", points + "l 1 2\r\nl 3 4\n", 2, 0, 4},
        {"bare, continued, indented", points + "l\np\r\n\tl 1 \\\n 2\np 1 # c\nf -1 -2 -3\n", 2, 2, 1},
        {"other statements", points + "lod 1\nvp 1 2\nparm u 0 1\nl1 2\nf 1 2 3\n", 0, 0, 1},
        {"no points", "l 1 2\n", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const objtest::Read read = objtest::readText(c.text);
        ASSERT_TRUE(read.result.ok()) << read.result.line << ": " << read.result.reason;
        EXPECT_EQ(read.result.lineStatements, c.lineStatements);
        EXPECT_EQ(read.result.pointStatements, c.pointStatements);
        EXPECT_EQ(read.result.unusedPoints, 0u) << "not asked for";
        objreader::ObjReadOptions counting;
        counting.countUnusedPoints = true;
        meshcache::CacheFrame frame;
        EXPECT_EQ(objreader::readObj(std::string_view(c.text), frame, counting).unusedPoints, c.unusedPoints);
    }
}

// A line may be up to 64 MiB long; one byte more is refused, from memory
// and from a stream (a file without line ends must not take memory without
// bound), also when the length is reached by continued lines.
TEST(ObjRules, LinesUpTo64MiBAreRead)
{
    const std::size_t limit = std::size_t{64} << 20;
    struct LongCase {
        const char* name;
        std::string text;
        E error;
        std::size_t line;
    };
    const std::string longest = "#" + std::string(limit - 1, 'x');
    const std::string continued = "v 1 2 3 " + std::string(limit / 2, ' ') + "\\\n" + std::string(limit / 2, ' ');
    const LongCase cases[] = {
        {"longest line", "v 1 2 3\n" + longest + "\nv 4 5 6\n", E::None, 0},
        {"one byte more", "v 1 2 3\n" + longest + "x\nv 4 5 6\n", E::LineTooLong, 2},
        {"no line end at all", longest + "xx", E::LineTooLong, 1},
        {"continued past the limit", "v 1 2 3\n" + continued + "\n", E::LineTooLong, 3},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.name);
        meshcache::CacheFrame frame;
        const objreader::ObjResult result = objreader::readObj(std::string_view(c.text), frame);
        EXPECT_EQ(result.error, c.error) << result.reason;
        EXPECT_EQ(result.line, c.line);
        if (c.error == E::None) {
            EXPECT_EQ(frame.points.size(), 2u);
        } else {
            EXPECT_EQ(result.reason, "line too long");
        }
        std::FILE* file = std::fopen(objtest::writeFile("long.obj", c.text).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        const objreader::ObjResult fromFile = objreader::readObj(file, frame);
        std::fclose(file);
        EXPECT_EQ(fromFile.error, result.error);
        EXPECT_EQ(fromFile.line, result.line);
    }
}

// CAD exports write n-gons of any size, continuing the face line.
TEST(ObjRules, AContinuedFaceOf600000Corners)
{
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf";
    Ids expected;
    for (int i = 0; i < 600000; ++i) {
        text += " " + std::to_string(i % 3 + 1);
        expected.push_back(i % 3);
        if (i % 16 == 15) {
            text += " \\\n";
        }
    }
    const objtest::Read read = objtest::readText(text + "\nf 1 2 3\n");
    ASSERT_TRUE(read.result.ok()) << read.result.line << ": " << read.result.reason;
    EXPECT_EQ(read.frame.polygonCounts, (Ids{600000, 3}));
    expected.insert(expected.end(), {0, 1, 2});
    EXPECT_EQ(read.frame.polygonConnects, expected);
}

}  // namespace
