// Face lines: the corner forms, separators, relative indices, and every
// error with the line it names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "obj_test_support.h"

namespace {

using Ids = std::vector<std::int32_t>;

// Four points and four texture coordinates: lines 1 to 8 of every case.
const std::string kPrelude = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                             "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";

// Expected ids count from 0 while the indices in the text count from 1. The three arrays are flat
// and in file order: one count for each face, then one vertex id and one UV id for each corner, so
// both id lists must be as long as the sum of the counts. A corner that names no UV holds -1 in
// uvIds.
struct FaceCase {
    const char* name;
    std::string faces;  // after the prelude
    Ids counts;
    Ids vertexIds;
    Ids uvIds;
};

// Holds no state of its own; the rows of kFaceCases reach the test body through GetParam.
class FaceLines : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceLines, GiveTheirCountsAndIds)
{
    const FaceCase& c = GetParam();
    const objtest::Read read = objtest::readText(kPrelude + c.faces);
    // Asserted rather than expected, because the arrays compared below mean nothing after a
    // refused read. The message gives the reader's own line and reason.
    ASSERT_TRUE(read.result.ok()) << "line " << read.result.line << ": " << read.result.reason;
    EXPECT_EQ(read.frame.polygonCounts, c.counts);
    EXPECT_EQ(read.frame.polygonConnects, c.vertexIds);
    // Normals leave no trace in the frame: "1//1" and "1" both give -1 here.
    EXPECT_EQ(read.frame.uvIds, c.uvIds);
    // The prelude alone supplies points and UVs, so both sizes stay 4 even for the rows whose text
    // holds no face.
    EXPECT_EQ(read.frame.points.size(), 4u);
    EXPECT_EQ(read.frame.uValues.size(), 4u);
}

// In the row VertexTexture, "1/4" becomes vertex id 0 and UV id 3. In Relative, four points
// precede the face, so -1 becomes 4 - 1 = 3 and -4 becomes 0. MixedForms shows that each corner
// decides for itself whether it has a UV. Rows with two faces have their ids appended one face
// after the other.
const FaceCase kFaceCases[] = {
    {"VertexTexture", "f 1/4 2/3 3/2\n", {3}, {0, 1, 2}, {3, 2, 1}},
    {"VertexOnly", "f 1 2 3\n", {3}, {0, 1, 2}, {-1, -1, -1}},
    {"VertexNormal", "f 1//1 2//2 3//3\n", {3}, {0, 1, 2}, {-1, -1, -1}},
    {"VertexTextureNormal", "f 1/1/1 2/2/2 3/3/3 4/4/4\n", {4}, {0, 1, 2, 3}, {0, 1, 2, 3}},
    {"MixedForms", "f 1 2/2 3//3 4/4/4\n", {4}, {0, 1, 2, 3}, {-1, 1, -1, 3}},
    {"TabsAndRuns", "f\t1/1\t\t2/2 \t 3/3\n", {3}, {0, 1, 2}, {0, 1, 2}},
    {"TwoBlanksAfterF", "f  1/1 2/2 3/3\n", {3}, {0, 1, 2}, {0, 1, 2}},
    {"TrailingBlanks", "f 1/1 2/2 3/3 \t \n", {3}, {0, 1, 2}, {0, 1, 2}},
    {"Crlf", "f 1/1 2/2 3/3\r\nf 4/4 3/3 2/2 \r\n", {3, 3}, {0, 1, 2, 3, 2, 1}, {0, 1, 2, 3, 2, 1}},
    {"NoFinalNewline", "f 1/1 2/2 3/3", {3}, {0, 1, 2}, {0, 1, 2}},
    {"Relative", "f -1/-1 -2/-2 -4/-4\n", {3}, {3, 2, 0}, {3, 2, 0}},
    {"LeadingZeros", "f 001/0004 2/2 03/3\n", {3}, {0, 1, 2}, {3, 1, 2}},
    {"LargePolygon", "f 1 2 3 4 1 2 3 4\n", {8}, {0, 1, 2, 3, 0, 1, 2, 3}, Ids(8, -1)},
    {"CommentWithFIsNoFace", "# 8 faces of 6\n", {}, {}, {}},
    {"FNotFollowedByWhiteSpace", "f1 2 3\nfo 1 2 3\n", {}, {}, {}},
    {"LeadingBlanksBeforeF", " \t f 1 2 3\n", {3}, {0, 1, 2}, {-1, -1, -1}},
    {"VerticalTabAndFormFeedSeparate", "f 1\v2\f3\n", {3}, {0, 1, 2}, {-1, -1, -1}},
    // Indices read as strtol reads them: a sign of either kind, and a '#'
    // right after the last one ends the corner and starts a comment.
    {"PlusSigns", "f +1/+4 2/+3/+1 +3//+2 -1/-1\n", {4}, {0, 1, 2, 3}, {3, 2, -1, 3}},
    {"HashRightAfterTheLastCorner", "f 1/1 2/2 3/3#c\nf 1 2 4#\n", {3, 3}, {0, 1, 2, 0, 1, 3}, {0, 1, 2, -1, -1, -1}},
};

// Without this the TEST_P above would run no case at all.
INSTANTIATE_TEST_SUITE_P(Obj, FaceLines, ::testing::ValuesIn(kFaceCases), objtest::CaseName());

TEST(FaceIndices, RelativeOnesCountTheLinesBeforeTheirFace)
{
    // The first face follows two v lines and one vt line, so vertex -1 is id 1 and -2 is id 0. The
    // second follows three and two, so vertex -1 is now id 2, -3 is id 0 and UV -2 is id 0.
    const objtest::Read read = objtest::readText("v 0 0 0\nv 1 0 0\nvt 0 0\n"
                                                 "f -1/-1 -2/-1 1/1\n"
                                                 "v 1 1 0\nvt 1 1\n"
                                                 "f -1/-1 -3/-2 2/2\n");
    ASSERT_TRUE(read.result.ok()) << read.result.reason;
    EXPECT_EQ(read.frame.polygonConnects, (Ids{1, 0, 0, 2, 0, 1}));
    EXPECT_EQ(read.frame.uvIds, (Ids{0, 0, 0, 1, 0, 1}));
}

TEST(FaceIndices, PositiveOnesMayNameLaterLines)
{
    // The face stands before every v and vt line, so a positive index can be judged only once the
    // whole text is read. UV indices 2, 1, 2 become ids 1, 0, 1.
    const objtest::Read read = objtest::readText("f 1/2 2/1 3/2\nv 0 0 0\nv 1 0 0\nvt 0 0\nv 1 1 0\nvt 1 1\n");
    ASSERT_TRUE(read.result.ok()) << read.result.reason;
    EXPECT_EQ(read.frame.polygonConnects, (Ids{0, 1, 2}));
    EXPECT_EQ(read.frame.uvIds, (Ids{1, 0, 1}));
}

// UV ids are stored, never used to place a point: a file of no vt line at
// all converts without UVs, with a warning at the first face that names one.
// Where a vt line would have to back them, or a vertex id names nothing, the
// file is refused as before.
TEST(FaceIndices, UvIdsOfAFileWithoutVtLinesAreDroppedWithAWarning)
{
    const std::string points = "v 0 0 0\nv 1 0 0\nv 1 1 0\n";
    const struct {
        const char* name;
        std::string text;
        objreader::ObjError error;
        std::size_t line;  // of the warning, or of the error
        std::string reason;
    } cases[] = {
        {"no vt line", points + "f 1 2 3\nf 1/1 2/2 3/3\nf 3/9 2/1 1/1\n", objreader::ObjError::None, 5,
         "UV index 1 names no vt line (the file has none): the faces are read without UVs"},
        {"a vertex id out of range as well", points + "f 1/1 2/2 4/3\n", objreader::ObjError::BadIndex, 4,
         "vertex index 4 names no v line (the file has 3)"},
        {"a relative UV id", points + "f 1/-1 2/-1 3/-1\n", objreader::ObjError::BadIndex, 4,
         "UV index -1 names no vt line (only 0 before this face)"},
        {"one vt line", points + "vt 0 0\nf 1/1 2/2 3/1\n", objreader::ObjError::BadIndex, 5,
         "UV index 2 names no vt line (the file has 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const objtest::Read read = objtest::readText(c.text);
        EXPECT_EQ(read.result.error, c.error);
        // Refused rows end here; the checks after the branch are for the row that converts with a
        // warning.
        if (c.error != objreader::ObjError::None) {
            EXPECT_EQ(read.result.line, c.line);
            EXPECT_EQ(read.result.reason, c.reason);
            continue;
        }
        // Two faces name UVs with six corners between them, yet only one warning is given.
        ASSERT_EQ(read.result.warnings.size(), 1u);
        EXPECT_EQ(read.result.warnings[0].line, c.line);
        EXPECT_EQ(read.result.warnings[0].reason, c.reason);
        EXPECT_TRUE(read.frame.uValues.empty());
        // Dropping the UVs leaves the vertex ids as written: the last face, "3/9 2/1 1/1", still
        // gives 2, 1, 0.
        EXPECT_EQ(read.frame.polygonConnects, (Ids{0, 1, 2, 0, 1, 2, 2, 1, 0}));
        // The list keeps one entry for each of the nine corners instead of becoming empty.
        EXPECT_EQ(read.frame.uvIds, Ids(9, -1));
    }
}

struct ErrorCase {
    const char* name;
    std::string faces;  // after the prelude (lines 1 to 8)
    std::size_t line;
    objreader::ObjError error;
    std::string reason;
};

class BadFaces : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(BadFaces, AreRefusedWithLineAndReason)
{
    const ErrorCase& c = GetParam();
    const objtest::Read read = objtest::readText(kPrelude + c.faces);
    // None of these checks stops the test, so one failing row shows its line, kind and reason
    // together.
    EXPECT_FALSE(read.result.ok());
    EXPECT_EQ(read.result.line, c.line);
    EXPECT_EQ(read.result.error, c.error);
    EXPECT_EQ(read.result.reason, c.reason);
}

// Starts with the quote that closes the corner's text; each row supplies the opening part, such as
// "corner '1/". The rows wrap that part in std::string because two character pointers cannot be
// added.
const char* const kNotACorner = "' is not v, v/vt, v//vn or v/vt/vn";

using E = objreader::ObjError;

const ErrorCase kErrorCases[] = {
    {"VertexZero", "f 0/1 1/1 2/1\n", 9, E::BadIndex, "vertex index 0"},
    {"UvZero", "f 1/1 2/0 3/1\n", 9, E::BadIndex, "UV index 0"},
    {"NormalZero", "f 1//1 2//0 3//1\n", 9, E::BadIndex, "normal index 0"},
    {"NegativeZero", "f 1 -0 2\n", 9, E::BadIndex, "vertex index -0"},
    {"VertexBeyondFile", "f 1 2 12\n", 9, E::BadIndex, "vertex index 12 names no v line (the file has 4)"},
    {"UvBeyondFile", "f 1/1 2/9 3/1\n", 9, E::BadIndex, "UV index 9 names no vt line (the file has 4)"},
    {"LargestIndexBeyondFile", "f 1 2 2147483647\n", 9, E::BadIndex,
     "vertex index 2147483647 names no v line (the file has 4)"},
    {"RelativeBeforeStart", "f -5 1 2\n", 9, E::BadIndex, "vertex index -5 names no v line (only 4 before this face)"},
    {"RelativeUvBeforeStart", "f 1/-5 1/1 2/1\n", 9, E::BadIndex,
     "UV index -5 names no vt line (only 4 before this face)"},
    {"IndexOverflow", "f 1 99999999999 2\n", 9, E::BadIndex, "vertex index 99999999999 is out of range"},
    {"IndexJustAboveInt32", "f 1 2147483648 2\n", 9, E::BadIndex, "vertex index 2147483648 is out of range"},
    {"NegativeOverflow", "f 1/-99999999999 2 3\n", 9, E::BadIndex, "UV index -99999999999 is out of range"},
    {"FourParts", "f 1/2/3/4 2 3\n", 9, E::BadCorner, std::string("corner '1/2/3/4") + kNotACorner},
    {"MissingUv", "f 1/ 2 3\n", 9, E::BadCorner, std::string("corner '1/") + kNotACorner},
    {"MissingNormal", "f 1// 2 3\n", 9, E::BadCorner, std::string("corner '1//") + kNotACorner},
    {"MissingVertex", "f 1 /1 3\n", 9, E::BadCorner, std::string("corner '/1") + kNotACorner},
    {"TwoSigns", "f +-1 2 3\n", 9, E::BadCorner, std::string("corner '+-1") + kNotACorner},
    {"PlusZero", "f 1 +0 2\n", 9, E::BadIndex, "vertex index +0"},
    {"HashBeforeThreeCorners", "f 1 2#3 4\n", 9, E::TooFewCorners, "face line has fewer than three corners"},
    {"Comma", "f 1,2 3 4\n", 9, E::BadCorner, std::string("corner '1,2") + kNotACorner},
    {"Letters", "f a b c\n", 9, E::BadCorner, std::string("corner 'a") + kNotACorner},
    {"LoneCrEndsTheLine", "f 1 2\r3\n", 9, E::TooFewCorners, "face line has fewer than three corners"},
    {"NoCorners", "f\n", 9, E::TooFewCorners, "face line has fewer than three corners"},
    {"OnlyWhiteSpace", "f \t \r\n", 9, E::TooFewCorners, "face line has fewer than three corners"},
    {"OneCorner", "f 1\n", 9, E::TooFewCorners, "face line has fewer than three corners"},
    {"TwoCorners", "f 1/1 2/2\n", 9, E::TooFewCorners, "face line has fewer than three corners"},
    {"LaterLine", "f 1 2 3\n# fine so far\nf 1 2 0\n", 11, E::BadIndex, "vertex index 0"},
    {"FirstForwardReferenceThatStaysUnbacked", "f 5 1 2\nf 9 1 2\nf 6 1 2\nv 0 0 0\n", 10, E::BadIndex,
     "vertex index 9 names no v line (the file has 5)"},
    {"UvForwardReferenceOnEarlierLine", "f 1/6 2 3\nf 1 2 7\n", 9, E::BadIndex,
     "UV index 6 names no vt line (the file has 4)"},
    {"ErrorStopsReadingBeforeForwardCheck", "f 7 1 2\nf 0 1 2\n", 10, E::BadIndex, "vertex index 0"},
};

INSTANTIATE_TEST_SUITE_P(Obj, BadFaces, ::testing::ValuesIn(kErrorCases), objtest::CaseName());

// A plain test beside the parameterised suite of the same name, whose cases run under the prefix
// Obj.
TEST(BadFaces, QuoteALongCornerByItsStart)
{
    // The final "x" makes the corner malformed, and that is reported even though its UV digits
    // would also overflow.
    const std::string corner = "1/" + std::string(1000, '2') + "x";
    const objtest::Read read = objtest::readText("v 0 0 0\nf " + corner + " 1 1\n");
    ASSERT_FALSE(read.result.ok());
    EXPECT_EQ(read.result.line, 2u);
    // The quote keeps 64 characters, "1/" and 62 twos, then "..." before the closing quote that
    // kNotACorner brings.
    EXPECT_EQ(read.result.reason, "corner '" + corner.substr(0, 64) + "..." + kNotACorner);
}

}  // namespace
