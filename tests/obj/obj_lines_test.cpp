// Which lines are points and texture coordinates, which are skipped, and
// lines of any length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "obj_test_support.h"

namespace {

// Holds no w: the test expects 1.0 there for every point, whatever the line gives.
struct Point {
    double x, y, z;
};

// u and v are parallel, one entry in each per vt line.
struct LineCase {
    const char* name;
    std::string text;
    std::vector<Point> points;
    std::vector<float> u;
    std::vector<float> v;
};

class PointAndUvLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(PointAndUvLines, ReadTheirNumbers)
{
    const LineCase& c = GetParam();
    const objtest::Read read = objtest::readText(c.text);
    ASSERT_TRUE(read.result.ok()) << read.result.reason;
    // Must stop the test on a mismatch, because the loop below indexes both arrays by the expected
    // size.
    ASSERT_EQ(read.frame.points.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        EXPECT_EQ(read.frame.points[i].x, c.points[i].x) << i;
        EXPECT_EQ(read.frame.points[i].y, c.points[i].y) << i;
        EXPECT_EQ(read.frame.points[i].z, c.points[i].z) << i;
        EXPECT_EQ(read.frame.points[i].w, 1.0) << i;
    }
    EXPECT_EQ(read.frame.uValues, c.u);
    EXPECT_EQ(read.frame.vValues, c.v);
    EXPECT_TRUE(read.frame.polygonCounts.empty());
}

// A sign can end one number and start the next, so 1-2-3 reads as 1, -2, -3. A digit right after v
// or vt is enough to make the statement, whereas vn and vp lines leave no trace in the arrays. The
// values compare exactly since floats hold fractions such as 0.25 without rounding.
const LineCase kLineCases[] = {
    {"Point", "v 1 2 3\n", {{1, 2, 3}}, {}, {}},
    {"NoBlankAfterV", "v1 2 3\n", {{1, 2, 3}}, {}, {}},
    {"TabsAndCr", "v\t1\t2\t3\r\n", {{1, 2, 3}}, {}, {}},
    {"NumbersWithoutBlanks", "v 1-2-3\n", {{1, -2, -3}}, {}, {}},
    {"WDropped", "v 1 2 3 1\n", {{1, 2, 3}}, {}, {}},
    {"Uv", "vt 0.25 0.75\n", {}, {0.25f}, {0.75f}},
    {"UvThirdDropped", "vt 0.25 0.75 0\n", {}, {0.25f}, {0.75f}},
    {"NoBlankAfterVt", "vt0.5 0.5\n", {}, {0.5f}, {0.5f}},
    {"NormalSkipped", "vn 0 1 0\n", {}, {}, {}},
    {"OtherLinesSkipped",
     "# comment v 1 2 3\nvp 1 2 3\nvn 0 1 0\ng group\no object\ns 1\nl 1 2\np 1\nusemtl m\nmtllib m.mtl\n\n\r\n",
     {},
     {},
     {}},
    {"InFileOrder", "v 1 2 3\nvt 0.5 0.25\nv 4 5 6\nvt 1 0\n", {{1, 2, 3}, {4, 5, 6}}, {0.5f, 1.0f}, {0.25f, 0.0f}},
    {"LastLineWithoutNewline", "v 1 2 3\nvt 1 0\nv 4 5 6", {{1, 2, 3}, {4, 5, 6}}, {1.0f}, {0.0f}},
};

INSTANTIATE_TEST_SUITE_P(Obj, PointAndUvLines, ::testing::ValuesIn(kLineCases), objtest::CaseName());

TEST(ObjFrame, EmptyTextGivesAnEmptyFrame)
{
    for (const std::string text : {"", "\n", "# nothing here\n\n"}) {
        objtest::Read read;
        read.frame.points.resize(3);  // a reused frame is emptied first
        read.frame.polygonCounts.assign(2, 4);
        // Called directly, not through readText, so that the frame filled above is the one read
        // into.
        read.result = objreader::readObj(std::string_view(text), read.frame);
        EXPECT_TRUE(read.result.ok());
        EXPECT_EQ(read.result.line, 0u);
        EXPECT_TRUE(objtest::sameFrame(read.frame, meshcache::CacheFrame{})) << "text: " << text;
    }
}

TEST(ObjFrame, TextureCoordinatesCarryFloatPrecision)
{
    const objtest::Read read = objtest::readText("vt 0.1 0.7\n");
    ASSERT_EQ(read.frame.uValues.size(), 1u);
    // This is the float nearest to 0.1, widened to double. Had the value been kept in double
    // precision, it would compare as plain 0.1 and fail.
    EXPECT_EQ(static_cast<double>(read.frame.uValues[0]), 0.10000000149011612);
    EXPECT_EQ(static_cast<double>(read.frame.vValues[0]), static_cast<double>(0.7f));
}

TEST(LongLines, AFaceOfManyCornersIsReadWhole)
{
    std::string face = "f";
    std::vector<std::int32_t> expected;
    // Each corner adds four characters to the initial "f", so the loop ends with 25000 corners in
    // a line of 100001 characters.
    while (face.size() < 100000) {
        // Zero-based, as the reader returns it; the text gets it plus one. Cycling through three
        // ids makes a lost or repeated corner shift all that follow.
        const int corner = static_cast<int>(expected.size() % 3);
        face += " " + std::to_string(corner + 1) + "/" + std::to_string(corner + 1);
        expected.push_back(corner);
    }
    const objtest::Read read = objtest::readText("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n" + face + "\n");
    ASSERT_TRUE(read.result.ok()) << read.result.reason;
    ASSERT_EQ(read.frame.polygonCounts.size(), 1u);
    EXPECT_EQ(read.frame.polygonCounts[0], static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(read.frame.polygonConnects, expected);
    EXPECT_EQ(read.frame.uvIds, expected);
}

TEST(LongLines, ALongCommentIsSkippedWhole)
{
    // Cut into pieces, the rest of this comment would begin with "f ".
    std::string comment = "#";
    // Sixteen characters a round give a comment of 200001. It repeats both face and point
    // statements, so a cut at many places would leave something readable.
    while (comment.size() < 200000) {
        comment += " f 1 2 3 v 1 2 3";
    }
    const objtest::Read read = objtest::readText(comment + "\nv 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n");
    ASSERT_TRUE(read.result.ok()) << read.result.reason;
    // Exactly three points and one face show that nothing came out of the comment.
    EXPECT_EQ(read.frame.points.size(), 3u);
    EXPECT_EQ(read.frame.polygonCounts, (std::vector<std::int32_t>{3}));
}

TEST(LongLines, ALongNumberIsReadWhole)
{
    // 0.000...0001 with 600 zeros, then a point: nothing of it is cut off.
    const std::string tiny = "0." + std::string(600, '0') + "1e601";
    // tiny is 1e-601 times 1e601, hence 1, but would be 0 if cut among its zeros. The 400 ones
    // scaled by e-399 give 1.111..., which needs both the full digit count and the exponent.
    const objtest::Read read = objtest::readText("v " + tiny + " " + std::string(400, '1') + "e-399 -" + tiny + "\n");
    ASSERT_EQ(read.frame.points.size(), 1u);
    EXPECT_EQ(read.frame.points[0].x, 1.0);
    EXPECT_EQ(read.frame.points[0].y, 1.1111111111111112);
    EXPECT_EQ(read.frame.points[0].z, -1.0);
}

}  // namespace
