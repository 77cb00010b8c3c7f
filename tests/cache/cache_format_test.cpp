// The byte layout, pinned by files spelled out here byte by byte, and what
// reading and writing them yields.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cache_test_support.h"
#include "meshcache/cache_io.h"

namespace {

using meshcache::CacheError;
using meshcache::CacheFrame;
using meshcache::CacheHeader;
using meshcache::CachePoint;
using meshcache::CacheSection;
using meshcache::CacheStatus;
using namespace meshcache_test;

// float64 values as they lie in a file.
#define F64_0 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
// The low byte comes first, so sign and exponent lie in the last two bytes: F64_MINUS_1 differs
// from F64_1 in the last byte alone, 0xBF against 0x3F.
#define F64_1 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F
#define F64_2 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40
#define F64_MINUS_1 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF
#define F64_HALF 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F

// The smallest whole file: four int32 counts of zero and no section behind them.
const Bytes kEmptyMesh = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// P 1, V 3, F 3, U 3; vertex ids and UV ids differ so a swap shows.
const Bytes kTriangleWithUvs = {
    0x01,        0x00,        0x00,     0x00, 0x03, 0x00, 0x00, 0x00,
    0x03,        0x00,        0x00,     0x00, 0x03, 0x00, 0x00, 0x00,  // header
    0x03,        0x00,        0x00,     0x00,                          // polygon sizes
    0x00,        0x00,        0x00,     0x00, 0x02, 0x00, 0x00, 0x00,  // (0, 2)
    0x01,        0x00,        0x00,     0x00, 0x00, 0x00, 0x00, 0x00,  // (1, 0)
    0x02,        0x00,        0x00,     0x00, 0x01, 0x00, 0x00, 0x00,  // (2, 1)
    F64_HALF,    F64_1,       F64_2,                                   // point 0
    F64_MINUS_1, F64_0,       F64_HALF,                                // point 1
    F64_2,       F64_MINUS_1, F64_1,                                   // point 2
    F64_0,       F64_0,                                                // uv 0
    F64_1,       F64_0,                                                // uv 1
    F64_HALF,    F64_1,                                                // uv 2
};

// Two triangles sharing an edge, no UVs: P 2, V 4, F 6, U 0. The header's V
// comes before F, the sections' F before V.
const Bytes kTwoTrianglesWithoutUvs = {
    0x02,  0x00,  0x00,        0x00, 0x04, 0x00, 0x00, 0x00,
    0x06,  0x00,  0x00,        0x00, 0x00, 0x00, 0x00, 0x00,  // header
    0x03,  0x00,  0x00,        0x00, 0x03, 0x00, 0x00, 0x00,  // polygon sizes
    0x00,  0x00,  0x00,        0x00, 0x00, 0x00, 0x00, 0x00,
    0x01,  0x00,  0x00,        0x00, 0x00, 0x00, 0x00, 0x00,  // (0,0) (1,0)
    0x02,  0x00,  0x00,        0x00, 0x00, 0x00, 0x00, 0x00,
    0x02,  0x00,  0x00,        0x00, 0x00, 0x00, 0x00, 0x00,  // (2,0) (2,0)
    0x01,  0x00,  0x00,        0x00, 0x00, 0x00, 0x00, 0x00,
    0x03,  0x00,  0x00,        0x00, 0x00, 0x00, 0x00, 0x00,  // (1,0) (3,0)
    F64_0, F64_0, F64_0,                                      // point 0
    F64_1, F64_0, F64_0,                                      // point 1
    F64_0, F64_1, F64_0,                                      // point 2
    F64_1, F64_1, F64_MINUS_1,                                // point 3
};

// The same mesh as kTriangleWithUvs, kept in step with it by hand. Face vertex i is the pair
// (polygonConnects[i], uvIds[i]), which gives (0, 2), (1, 0), (2, 1) as in the bytes. The UV
// values are exact in float and double, so comparing them needs no tolerance.
CacheFrame triangleWithUvs()
{
    CacheFrame frame;
    frame.polygonCounts = {3};
    frame.polygonConnects = {0, 1, 2};
    frame.uvIds = {2, 0, 1};
    frame.points = {point(0.5, 1, 2), point(-1, 0, 0.5), point(2, -1, 1)};
    frame.uValues = {0.0f, 1.0f, 0.5f};
    frame.vValues = {0.0f, 0.0f, 1.0f};
    return frame;
}

// The UV ids are present although there are no UVs: a face vertex takes 8 bytes in the file
// whatever U is, so the reader has six ids to give back.
CacheFrame twoTrianglesWithoutUvs()
{
    CacheFrame frame;
    frame.polygonCounts = {3, 3};
    frame.polygonConnects = {0, 1, 2, 2, 1, 3};
    frame.uvIds = {0, 0, 0, 0, 0, 0};
    frame.points = {point(0, 0, 0), point(1, 0, 0), point(0, 1, 0), point(1, 1, -1)};
    return frame;
}

// Every coordinate is exact in binary, and from i = 1 on the three of a point differ, so exchanged
// axes would show: i = 2 gives (0.5, -2, 4.5).
std::vector<CachePoint> sixteenCvs()
{
    std::vector<CachePoint> cvs;
    for (int i = 0; i < 16; ++i) {
        cvs.push_back(point(i * 0.25, -i, i * i + 0.5));
    }
    return cvs;
}

// Spelled out apart from the writer: header 1, N, 1, 1, three zero int32s,
// the CVs, and no UV section.
Bytes nurbsBytes(const std::vector<CachePoint>& cvs)
{
    // The four counts and three zeros take 28 bytes and each CV 24, so sixteen CVs make 28 + 384 =
    // 412.
    LeBytes bytes;
    bytes.i32(1).i32(static_cast<std::int32_t>(cvs.size())).i32(1).i32(1).i32(0).i32(0).i32(0);
    for (const CachePoint& cv : cvs) {
        bytes.f64(cv.x).f64(cv.y).f64(cv.z);
    }
    return bytes.bytes();
}

// Shares the file handling between the two writers. `write` is a plain function pointer and `what`
// an untyped one, so the callback must cast `what` back to the very type that its caller passed.
// On a file that does not open the result is empty, next to the failure already recorded.
Bytes written(const TempFolder& folder, const std::string& name, CacheStatus (*write)(std::FILE*, const void*),
              const void* what)
{
    const std::string path = folder.path(name);
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    // An ASSERT would return without a value, which a function returning Bytes cannot do; so the
    // failure is recorded here and the function left by hand below.
    EXPECT_NE(stream, nullptr);
    if (!stream) {
        return {};
    }
    const CacheStatus status = write(stream, what);
    // Closing flushes the buffered bytes, so it must come before the file is read back, and an
    // error in that last flush shows only here.
    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_TRUE(status.ok()) << meshcache::describe(status);
    return readFile(path);
}

// The lambda captures nothing, which is what lets it convert to the function pointer; the frame
// travels as `what`.
Bytes writtenFrame(const TempFolder& folder, const CacheFrame& frame)
{
    return written(
        folder, "frame.mcf",
        [](std::FILE* stream, const void* what) {
            return meshcache::writeCacheFrame(stream, *static_cast<const CacheFrame*>(what));
        },
        &frame);
}

Bytes writtenNurbs(const TempFolder& folder, const std::vector<CachePoint>& cvs)
{
    return written(
        folder, "nurbs.mcf",
        [](std::FILE* stream, const void* what) {
            return meshcache::writeNurbsCacheFrame(stream, *static_cast<const std::vector<CachePoint>*>(what));
        },
        &cvs);
}

// Hands `frame` on just as the caller left it, so a test can fill it with stale data first, and
// returns the status without judging it.
CacheStatus readFrame(const TempFolder& folder, const Bytes& bytes, CacheFrame& frame)
{
    FileStream stream(folder, "read.mcf", bytes);
    return meshcache::readCacheFrame(stream.get(), frame);
}

// `bytes` points at the constants above, which outlive the cases. `expectedLength` is counted by
// hand, apart from both the constants and the writer.
struct GoldenCase {
    const char* name;
    CacheFrame frame;
    const Bytes* bytes;
    std::size_t expectedLength;
};

TEST(CacheFormat, GoldenFilesMatchWriterAndReader)
{
    // A file takes 16 + 4P + 8F + 24V + 16U bytes. The triangle has 16 + 4 + 24 + 72 + 48 = 164,
    // the two triangles 16 + 8 + 48 + 96 = 168.
    const GoldenCase cases[] = {
        {"empty mesh", CacheFrame{}, &kEmptyMesh, 16},
        {"triangle with UVs", triangleWithUvs(), &kTriangleWithUvs, 164},
        {"two triangles without UVs", twoTrianglesWithoutUvs(), &kTwoTrianglesWithoutUvs, 16 + 8 + 48 + 96},
    };
    TempFolder folder;
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the spelled-out table itself first, since a byte too many or too few there would
        // make the comparisons below meaningless.
        ASSERT_EQ(c.bytes->size(), c.expectedLength);
        EXPECT_EQ(writtenFrame(folder, c.frame), *c.bytes);

        CacheFrame read;
        read.points = {point(9, 9, 9)};  // stale contents must not survive
        const CacheStatus status = readFrame(folder, *c.bytes, read);
        ASSERT_TRUE(status.ok()) << meshcache::describe(status);
        expectSameFrame(read, c.frame);

        // The points-only read has to pass over the polygon sizes and face vertices. In the
        // triangle file the points start at byte 16 + 4 + 24 = 44.
        std::vector<CachePoint> points;
        FileStream stream(folder, "points.mcf", *c.bytes);
        ASSERT_TRUE(meshcache::readCachePoints(stream.get(), points).ok());
        EXPECT_TRUE(samePoints(points, c.frame.points));
    }
}

TEST(CacheFormat, NurbsVariantIsShortOfItsUvSectionAndReadsWhole)
{
    TempFolder folder;
    const std::vector<CachePoint> cvs = sixteenCvs();
    const Bytes expected = nurbsBytes(cvs);
    ASSERT_EQ(expected.size(), 412u);
    const Bytes bytes = writtenNurbs(folder, cvs);
    EXPECT_EQ(bytes, expected);

    // The header announces one UV, yet the file ends exactly where that section would begin. The
    // reader takes this as a whole file without UVs, not as a truncated one.
    CacheFrame frame;
    const CacheStatus status = readFrame(folder, bytes, frame);
    ASSERT_TRUE(status.ok()) << meshcache::describe(status);
    // The three zero int32s after the header come back as one polygon of size 0 and one face
    // vertex (0, 0); the reader does not drop them.
    EXPECT_EQ(frame.polygonCounts, std::vector<std::int32_t>{0});
    EXPECT_EQ(frame.polygonConnects, std::vector<std::int32_t>{0});
    EXPECT_EQ(frame.uvIds, std::vector<std::int32_t>{0});
    EXPECT_TRUE(samePoints(frame.points, cvs));
    EXPECT_TRUE(frame.uValues.empty());
    EXPECT_TRUE(frame.vValues.empty());

    // The counts stand in the order P, V, F, U. The expected size follows the header, 16 + 4 + 8 +
    // 384 + 16 = 428, and so is one UV pair more than the 412 bytes written.
    CacheHeader header{1, 16, 1, 1};
    std::uint64_t fileSize = 0;
    ASSERT_TRUE(meshcache::expectedFileSize(header, fileSize));
    EXPECT_EQ(fileSize, bytes.size() + meshcache::kUvBytes);
}

TEST(CacheFormat, UvsWidenExactlyAndNarrowToNearestFloat)
{
    TempFolder folder;
    CacheFrame frame;
    // Takes floats from the edges of the range: negative zero, the smallest subnormal, the largest
    // finite value and infinity. Each must survive the way through float64 and back.
    frame.uValues = {0.1f,
                     -0.0f,
                     std::numeric_limits<float>::denorm_min(),
                     std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::infinity(),
                     3.3333333f};
    frame.vValues = {1e-30f, 1.0f / 3.0f, -7.5f, std::numeric_limits<float>::lowest(), 0.0f, 65504.0f};
    CacheFrame read;
    ASSERT_TRUE(readFrame(folder, writtenFrame(folder, frame), read).ok());
    ASSERT_EQ(read.uValues.size(), frame.uValues.size());
    ASSERT_EQ(read.vValues.size(), frame.vValues.size());
    // Compared as bytes because == holds 0.0f and -0.0f equal and would miss a lost sign.
    EXPECT_EQ(0, std::memcmp(read.uValues.data(), frame.uValues.data(), frame.uValues.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(read.vValues.data(), frame.vValues.data(), frame.vValues.size() * sizeof(float)));

    // Doubles a float cannot hold come back as the nearest float.
    struct Narrowing {
        double stored;
        float expected;
    };
    // A float keeps 24 significant bits, so 16777217, which is 2^24 + 1, lies midway between
    // 16777216 and 16777218. 1.0 + 1e-12 is far nearer to 1 than to the next float, and 1e300 is
    // beyond the largest one.
    const Narrowing narrowings[] = {
        {0.1, 0.100000001490116119384765625f},
        {1.0 + 1e-12, 1.0f},
        {16777217.0, 16777216.0f},  // halfway: ties to even
        {1e300, std::numeric_limits<float>::infinity()},
    };
    for (const Narrowing& n : narrowings) {
        SCOPED_TRACE(n.stored);
        // A header with U = 1 and one pair behind it. The negated value goes in as v, so each
        // rounding is checked for both signs.
        const Bytes bytes = LeBytes().i32(0).i32(0).i32(0).i32(1).f64(n.stored).f64(-n.stored).bytes();
        ASSERT_TRUE(readFrame(folder, bytes, read).ok());
        // `read` still held the values of the read before, six of them in the first round, so the
        // size shows that they were replaced and not added to.
        ASSERT_EQ(read.uValues.size(), 1u);
        EXPECT_EQ(read.uValues[0], n.expected);
        EXPECT_EQ(read.vValues[0], -n.expected);
    }
    // Ties the long literal of the first row to the double it widens to: the float nearest to 0.1
    // is not 0.1 itself.
    EXPECT_EQ(static_cast<double>(0.100000001490116119384765625f), 0.10000000149011612);
}

TEST(CacheFormat, PointWIsDroppedOnWriteAndOneOnRead)
{
    TempFolder folder;
    CacheFrame frame;
    // Neither w is 1, so a writer that divided by it would change the coordinates: 1 would become
    // 0.2 in the first point, and the second would divide by zero.
    frame.points = {CachePoint{1, 2, 3, 5.0}, CachePoint{-4, 5.5, 1e-300, 0.0}};
    CacheFrame read;
    const Bytes bytes = writtenFrame(folder, frame);
    // Two points of three float64 each give 16 + 48 = 64 bytes, which leaves no room for w.
    EXPECT_EQ(bytes.size(), meshcache::kHeaderBytes + 2 * meshcache::kPointBytes);
    ASSERT_TRUE(readFrame(folder, bytes, read).ok());
    ASSERT_EQ(read.points.size(), 2u);
    EXPECT_TRUE(samePoints(read.points, {point(1, 2, 3), point(-4, 5.5, 1e-300)}));
}

TEST(CacheFormat, LargeFramesRoundTripThroughManyBlocks)
{
    TempFolder folder;
    const CacheFrame frame = patternFrame(150000);  // 4.8 MB of face vertices
    const Bytes bytes = writtenFrame(folder, frame);
    const std::size_t p = frame.polygonCounts.size();
    const std::size_t f = frame.polygonConnects.size();
    const std::size_t v = frame.points.size();
    const std::size_t u = frame.uValues.size();
    // Must hold before the checks below, which use offsets worked out from the same counts to
    // index into `bytes`.
    ASSERT_EQ(bytes.size(), 16 + 4 * p + 8 * f + 24 * v + 16 * u);
    // Spot checks of the layout at the far end of each section.
    const std::size_t lastRecord = 16 + 4 * p + 8 * (f - 1);
    // The last face vertex is the 8-byte record that starts 8(f - 1) bytes into its section: point
    // id first, then UV id. A block lost or repeated on the way would shift it.
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(lastRecord),
                    bytes.begin() + static_cast<std::ptrdiff_t>(lastRecord + 8)),
              LeBytes().i32(frame.polygonConnects.back()).i32(frame.uvIds.back()).bytes());
    const std::size_t lastPoint = 16 + 4 * p + 8 * f + 24 * (v - 1);
    // The points start at 16 + 4p + 8f, and the last one begins 24(v - 1) bytes further on.
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(lastPoint),
                    bytes.begin() + static_cast<std::ptrdiff_t>(lastPoint + 24)),
              LeBytes().f64(frame.points.back().x).f64(frame.points.back().y).f64(frame.points.back().z).bytes());
    // The UVs come last, so the final pair can be counted back from the end of the file.
    EXPECT_EQ(Bytes(bytes.end() - 16, bytes.end()),
              LeBytes().f64(frame.uValues.back()).f64(frame.vValues.back()).bytes());

    CacheFrame read;
    ASSERT_TRUE(readFrame(folder, bytes, read).ok());
    expectSameFrame(read, frame);
    std::vector<CachePoint> points;
    FileStream stream(folder, "points.mcf", bytes);
    ASSERT_TRUE(meshcache::readCachePoints(stream.get(), points).ok());
    EXPECT_TRUE(samePoints(points, frame.points));
}

TEST(CacheFormat, BytesPastTheAnnouncedSectionsAreIgnored)
{
    TempFolder folder;
    Bytes bytes = kTriangleWithUvs;
    // The file now has 169 bytes, of which the header accounts for 164. The reader must stop by
    // the counts, not by the end of the file.
    bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0x01});
    CacheFrame read;
    ASSERT_TRUE(readFrame(folder, bytes, read).ok());
    expectSameFrame(read, triangleWithUvs());
}

// Records what the reader asks of a sink.
class RecordingSink : public meshcache::CacheFrameSink {
public:
    // Gives every vector the announced length, so that the pointers handed out afterwards have
    // room for what the reader stores. The header is recorded and the vectors sized even when
    // `accept` is false. The casts rely on counts that are not negative.
    bool size(const CacheHeader& header) override
    {
        ++sizeCalls;
        sized = header;
        frame.polygonCounts.resize(static_cast<std::size_t>(header.polygonCount));
        frame.polygonConnects.resize(static_cast<std::size_t>(header.faceVertexCount));
        frame.uvIds.resize(static_cast<std::size_t>(header.faceVertexCount));
        frame.points.resize(static_cast<std::size_t>(header.vertexCount));
        frame.uValues.resize(static_cast<std::size_t>(header.uvCount));
        frame.vValues.resize(static_cast<std::size_t>(header.uvCount));
        return accept;
    }
    std::int32_t* polygonCounts() override { return asked(frame.polygonCounts); }
    std::int32_t* polygonConnects() override { return asked(frame.polygonConnects); }
    std::int32_t* uvIds() override { return asked(frame.uvIds); }
    // Does not go through asked(), so a points-only read can be told from one that touches the
    // other sections.
    CachePoint* points() override { return frame.points.empty() ? nullptr : frame.points.data(); }
    float* uValues() override { return asked(frame.uValues); }
    float* vValues() override { return asked(frame.vValues); }
    void uvsAbsent() override { ++uvsAbsentCalls; }

    // Counts a request for one of the five sections other than the points. An empty vector gives
    // null, since data() may return either null or some other pointer for it.
    template <typename T>
    T* asked(std::vector<T>& values)
    {
        ++otherSectionsAsked;
        return values.empty() ? nullptr : values.data();
    }

    // A test clears this to have size() refuse the frame once the header has been recorded.
    bool accept = true;
    int sizeCalls = 0;
    int uvsAbsentCalls = 0;
    int otherSectionsAsked = 0;
    CacheHeader sized;
    CacheFrame frame;
};

bool sameHeader(const CacheHeader& a, const CacheHeader& b)
{
    return a.polygonCount == b.polygonCount && a.vertexCount == b.vertexCount &&
           a.faceVertexCount == b.faceVertexCount && a.uvCount == b.uvCount;
}

TEST(CacheFormat, SinksAreSizedByWhatTheFileHolds)
{
    TempFolder folder;
    struct Case {
        const char* name;
        Bytes bytes;
        bool pointsOnly;
        CacheHeader expectedSize;
        int expectedUvsAbsent;
    };
    // `expectedSize` is what the sink is told, not what the header says. The NURBS file announces
    // U = 1, but the sink gets 0 and one call of uvsAbsent. A points-only read gets zero for the
    // other three counts and no such call, even for the NURBS file.
    const Case cases[] = {
        {"whole frame", kTriangleWithUvs, false, {1, 3, 3, 3}, 0},
        {"NURBS: the announced UV is not in the file", nurbsBytes(sixteenCvs()), false, {1, 16, 1, 0}, 1},
        {"points only", kTriangleWithUvs, true, {0, 3, 0, 0}, 0},
        {"points only of a NURBS file", nurbsBytes(sixteenCvs()), true, {0, 16, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        FileStream stream(folder, "sink.mcf", c.bytes);
        const CacheStatus status = c.pointsOnly ? meshcache::readCachePoints(stream.get(), sink)
                                                : meshcache::readCacheFrame(stream.get(), sink);
        ASSERT_TRUE(status.ok()) << meshcache::describe(status);
        EXPECT_EQ(sink.sizeCalls, 1);
        EXPECT_TRUE(sameHeader(sink.sized, c.expectedSize));
        EXPECT_EQ(sink.uvsAbsentCalls, c.expectedUvsAbsent);
        // A whole read does ask for the other sections, so the count has to stay at zero only
        // here.
        if (c.pointsOnly) {
            EXPECT_EQ(sink.otherSectionsAsked, 0);
        }
    }

    // A sink that says no must end the read with Refused before any of the counted sections is
    // asked for.
    RecordingSink refusing;
    refusing.accept = false;
    FileStream stream(folder, "refused.mcf", kTriangleWithUvs);
    const CacheStatus status = meshcache::readCacheFrame(stream.get(), refusing);
    EXPECT_EQ(status.error, CacheError::Refused);
    EXPECT_EQ(refusing.otherSectionsAsked, 0);
}

TEST(CacheFormat, ExpectedFileSize)
{
    struct Case {
        CacheHeader header;
        bool known;
        std::uint64_t bytes;
    };
    // One of each kind takes 4 + 24 + 8 + 16 = 52 bytes. With all four counts at 2^31 - 1 that
    // comes to 111669149660 bytes with the header, which needs 64 bits; the ull keeps the product
    // from overflowing int. A negative count, even for one section alone, leaves the size unknown.
    const Case cases[] = {
        {{0, 0, 0, 0}, true, 16},
        {{1, 3, 3, 3}, true, 164},
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, true, 16 + 52ull * INT32_MAX},
        {{-1, 0, 0, 0}, false, 0},
        {{0, 0, 0, INT32_MIN}, false, 0},
    };
    for (const Case& c : cases) {
        std::uint64_t bytes = 0;
        EXPECT_EQ(meshcache::expectedFileSize(c.header, bytes), c.known);
        // Where no size is known the output is not checked, so nothing here says what it then
        // holds.
        if (c.known) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
}

}  // namespace
