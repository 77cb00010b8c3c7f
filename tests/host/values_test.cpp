// The value types as plug-in code relies on them.
#include <maya/MDGContext.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MTime.h>
#include <maya/MVector.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises strings, points, arrays, times, plugs and contexts as plain values, without running
// MEL. The tests concentrate on edges: clamped ranges, negative lengths, null text, indices past
// the end, and arguments that lie inside the object being changed. Array edits are also compared
// step by step with a std::vector. Exact comparison of floating-point results works because the
// chosen numbers have exact binary forms.
TEST(StringValue, SubstringEndIsInclusiveAndClamped)
{
    const MString text("pCubeShape1");
    struct Case {
        int start;
        int end;
        const char* expected;
    };
    // 0 to 4 takes five characters. An end of 99 is cut back to the last index, 10, and a start of
    // -2 is raised to 0. An end before the start, or a start past the text, gives an empty string.
    const Case cases[] = {{0, 4, "pCube"}, {5, 10, "Shape1"}, {5, 99, "Shape1"},
                          {3, 2, ""},      {-2, 0, "p"},      {20, 30, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(text.substring(c.start, c.end), c.expected) << c.start << ".." << c.end;
    }
    MString built("frame ");
    // An int is appended as decimal digits, not as a character code, which makes the length 6 + 2
    // + 4 + 1 = 13.
    built += 12;
    built += " of ";
    built += MString("x");
    EXPECT_EQ(built, "frame 12 of x");
    EXPECT_EQ(built.length(), 13u);
    EXPECT_STREQ(("a" + MString("b")).asChar(), "ab");
}

TEST(PointValue, HomogeneousDefaultsAndArithmetic)
{
    EXPECT_EQ(MPoint(), MPoint(0, 0, 0, 1));
    EXPECT_EQ(MPoint(1, 2, 3).w, 1.0);
    // The difference of two points is a vector, here (4-1, 6-2, 8-3). Adding a vector to a point
    // below keeps w at 1.
    const MVector d = MPoint(4, 6, 8) - MPoint(1, 2, 3);
    EXPECT_EQ(d, MVector(3, 4, 5));
    EXPECT_EQ(MPoint(1, 2, 3) + d * 2.0, MPoint(7, 10, 13));
    EXPECT_EQ(MPoint(1, 2, 3) - 0.5 * d, MPoint(-0.5, 0, 0.5));
    MPoint p(1, 2, 3, 4);
    // Indices 0 to 3 reach x, y, z and w.
    p[2] = 9;
    EXPECT_EQ(p[2], 9.0);
    EXPECT_EQ(p[3], 4.0);
}

TEST(Arrays, StorageIsContiguousAndBulkCopiesRoundTrip)
{
    MPointArray points;
    points.setLength(3);
    // A pointer to the first element serves as a plain array of the three. It holds only while the
    // storage stays where it is, so the length is not changed while it is in use.
    MPoint* raw = &points[0];
    for (unsigned int i = 0; i < 3; ++i)
        raw[i] = MPoint(i, i * 2.0, i * 3.0);
    EXPECT_EQ(points[2], MPoint(2, 4, 6));
    // Each row takes x, y, z and w. get() is told no size, so the caller must provide a row for
    // each point.
    double rows[3][4];
    points.get(rows);
    const MPointArray copy(rows, 3);
    EXPECT_EQ(copy.length(), 3u);
    EXPECT_EQ(copy[1], MPoint(1, 2, 3));

    const int ids[] = {4, 5, 6};
    MIntArray ints(ids, 3);
    // Removing index 0 moves the others down to {5, 6}; index 5 is then out of range and fails
    // without changing them.
    EXPECT_TRUE(ints.remove(0));
    EXPECT_EQ(ints.remove(5), MS::kFailure);
    int back[2] = {0, 0};
    ints.get(back);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(back[1], 6);

    MFloatArray floats;
    floats.append(0.25f);
    floats.append(0.5f);
    // Copies are independent: writing to `other` must leave `floats` alone.
    MFloatArray other = floats;
    other[0] = 1.0f;
    EXPECT_EQ(floats[0], 0.25f);
    floats.clear();
    EXPECT_EQ(floats.length(), 0u);
}

TEST(TimeValue, KeepsItsUnitAndConverts)
{
    const MTime t(48.0);
    EXPECT_EQ(t.unit(), MTime::kFilm);
    EXPECT_EQ(t.value(), 48.0);
    // Film time has 24 frames a second and NTSC 30, so 48 film frames are 2 seconds or 60 NTSC
    // frames.
    EXPECT_EQ(t.as(MTime::kSeconds), 2.0);
    EXPECT_EQ(t.as(MTime::kNTSCFrame), 60.0);
    EXPECT_TRUE(MTime(2.0, MTime::kSeconds) == t);
}

TEST(StringValue, OwnTextAsSourceAndLengthLimits)
{
    MString s("abc");
    // The source is the string's own buffer, so it must still be readable while the string grows.
    s += s;
    EXPECT_EQ(s, "abcabc");
    s = s.asChar() + 2;  // the new text lies inside the old
    EXPECT_EQ(s, "cabc");
    // One past the start of "cabc" is "abc", and its first two characters are "ab".
    s.set(s.asChar() + 1, 2);
    EXPECT_EQ(s, "ab");
    struct Case {
        const char* text;
        int length;
        const char* expected;
    };
    // A length beyond the text stops at its end; a negative length or null text gives an empty
    // string.
    const Case cases[] = {{"hello", 3, "hel"}, {"hi", 10, "hi"}, {"hi", -1, ""}, {nullptr, 4, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(MString(c.text, c.length), c.expected) << (c.text ? c.text : "(null)") << " " << c.length;
    MString mixed("MiXeD");
    EXPECT_EQ(&mixed.toLowerCase(), &mixed);
    EXPECT_EQ(mixed, "mixed");
    EXPECT_EQ(MString("x").index('\0'), -1);
}

// Every array edit against the same edits of a std::vector, across the
// lengths where the storage is moved to a larger block.
TEST(Arrays, EditsAgreeWithAVectorAcrossStorageGrowth)
{
    MIntArray array;
    std::vector<int> model;
    for (int i = 0; i < 70; ++i) {
        // Each round of five steps adds four elements and removes one, so 70 steps leave 14 * 3 =
        // 42. Step 2 can read element 0 because steps 0 and 1 have appended by then.
        switch (i % 5) {
            case 0:
            case 1:
                array.append(i);
                model.push_back(i);
                break;
            case 2:
                // The argument may refer into the block being replaced, so its value must survive
                // the move.
                array.append(array[0]);  // an element of the array itself
                model.push_back(model[0]);
                break;
            case 3:
                array.insert(-i, static_cast<unsigned int>(model.size() / 2));
                model.insert(model.begin() + static_cast<long>(model.size() / 2), -i);
                break;
            case 4:
                array.remove(0);
                model.erase(model.begin());
                break;
        }
        // ASSERT stops here on a wrong length, before the loop below indexes the model by the
        // array's length.
        ASSERT_EQ(array.length(), model.size()) << "after step " << i;
        for (unsigned int k = 0; k < array.length(); ++k)
            ASSERT_EQ(array[k], model[k]) << "element " << k << " after step " << i;
    }
    // Insertion fails one place beyond the end position, while set already fails at the end, where
    // no element exists yet.
    EXPECT_EQ(array.insert(1, array.length() + 1), MS::kFailure);
    EXPECT_EQ(array.set(1, array.length()), MS::kFailure);
    const unsigned int kept = array.length();
    // Shrinking and growing again must not bring old values back: element 3 held data before and
    // has to read 0 now.
    array.setLength(3);
    array.setLength(kept);
    EXPECT_EQ(array[2], model[2]);
    EXPECT_EQ(array[3], 0) << "grown elements start at zero";

    MPointArray points(2, MPoint(1, 2, 3));
    points.setLength(5);
    EXPECT_EQ(points[1], MPoint(1, 2, 3));
    EXPECT_EQ(points[4], MPoint()) << "grown points start at the origin, w 1";
}

TEST(PlugValue, AnotherContextThanTheNormalOneIsNotRead)
{
    const MPlug plug;
    int value = 7;
    MDGContext later(MTime(5.0));
    EXPECT_FALSE(later.isNormal());
    // The status reports the refusal, and `value` keeps the 7 it had before the call.
    EXPECT_EQ(plug.getValue(value, later), MS::kInvalidParameter);
    EXPECT_EQ(value, 7);
    MTime when;
    EXPECT_TRUE(MDGContext(later).getTime(when));
    EXPECT_EQ(when, MTime(5.0));
    // The normal context has no time of its own to give, so getTime fails.
    EXPECT_EQ(MDGContext::fsNormal.getTime(when), MS::kFailure);
}

}  // namespace
