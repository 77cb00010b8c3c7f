// Untrusted input: truncated files, lying headers, streams of unknown length
// and failing streams. The reader must refuse with the right reason, use no
// byte it did not read and size nothing by a count the input cannot back.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cache_test_support.h"
#include "meshcache/cache_io.h"

#include <thread>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using meshcache::CacheError;
using meshcache::CacheFrame;
using meshcache::CacheHeader;
using meshcache::CachePoint;
using meshcache::CacheSection;
using meshcache::CacheStatus;
using namespace meshcache_test;

// Feeds the cache reader truncated, false, failing and piped input and checks both the error and
// the section it names. Small samples, encoded here apart from the library's writer, are cut at
// every length and read from files and from memory; checkPrefixRead compares each result with what
// expectedForPrefix works out from the hand-written ends. False headers go to a sink that notes
// whether it was sized. A large frame goes through a pipe, which needs a second thread to fill it
// while the reader empties it.
struct Sample {
    const char* name;
    CacheFrame frame;
    Bytes bytes;
    // Offsets where the header and each section end as the header announces
    // them, spelled out by hand.
    std::size_t ends[5];
};

// Builds the file without using the writer. The header comes apart from the frame so that the two
// can disagree: the NURBS sample announces one UV and gets none. `uvIds` must be as long as
// `polygonConnects`, and `vValues` as long as `uValues`, since each pair is read by one index.
Bytes encode(const CacheHeader& header, const CacheFrame& frame, bool withUvs)
{
    LeBytes bytes;
    bytes.i32(header.polygonCount).i32(header.vertexCount).i32(header.faceVertexCount).i32(header.uvCount);
    for (std::int32_t count : frame.polygonCounts)
        bytes.i32(count);
    for (std::size_t i = 0; i < frame.polygonConnects.size(); ++i)
        bytes.i32(frame.polygonConnects[i]).i32(frame.uvIds[i]);
    for (const CachePoint& p : frame.points)
        bytes.f64(p.x).f64(p.y).f64(p.z);
    if (withUvs) {
        for (std::size_t i = 0; i < frame.uValues.size(); ++i)
            bytes.f64(frame.uValues[i]).f64(frame.vValues[i]);
    }
    return bytes.bytes();
}

std::vector<Sample> samples()
{
    CacheFrame triangle;
    triangle.polygonCounts = {3};
    triangle.polygonConnects = {0, 1, 2};
    triangle.uvIds = {2, 1, 0};
    triangle.points = {point(1, 2, 3), point(4, 5, 6), point(7, 8, 9)};
    triangle.uValues = {0.25f, 0.5f, 0.75f};
    triangle.vValues = {1.0f, 0.0f, 0.5f};

    CacheFrame nurbs;
    // One polygon of size 0 and one face vertex (0, 0) take the 12 bytes between the header and
    // the points.
    nurbs.polygonCounts = {0};
    nurbs.polygonConnects = {0};
    nurbs.uvIds = {0};
    for (int i = 0; i < 4; ++i)
        nurbs.points.push_back(point(i, i + 0.5, -i));

    // The copy keeps the UV ids 2, 1, 0 although no UVs are left; they must come back as stored.
    CacheFrame noUvs = triangle;
    noUvs.uValues.clear();
    noUvs.vValues.clear();

    // For the first sample the ends add up as 16, + 4 = 20, + 24 = 44, + 72 = 116, + 48 = 164. The
    // NURBS sample ends at 124, while its last entry, 140, counts the UV pair that its header
    // announces and the file lacks.
    return {
        {"triangle with UVs", triangle, encode({1, 3, 3, 3}, triangle, true), {16, 20, 44, 116, 164}},
        {"NURBS variant", nurbs, encode({1, 4, 1, 1}, nurbs, false), {16, 20, 28, 124, 140}},
        {"triangle without UVs", noUvs, encode({1, 3, 3, 0}, noUvs, false), {16, 20, 44, 116, 116}},
    };
}

// Runs parallel to Sample::ends: entry i names the section that ends at ends[i].
const CacheSection kSectionsInOrder[5] = {CacheSection::Header, CacheSection::PolygonCounts, CacheSection::FaceVertices,
                                          CacheSection::Points, CacheSection::Uvs};

// What reading the first `length` bytes of `sample` must give. A file that
// stops exactly where its UV section begins is whole, without UVs.
CacheStatus expectedForPrefix(const Sample& sample, std::size_t length, bool pointsOnly)
{
    // A points-only read never gets as far as the UVs, so a cut inside them must not matter to it.
    const int sections = pointsOnly ? 4 : 5;
    for (int i = 0; i < sections; ++i) {
        // The first section that ends beyond `length` is the one to be named. The UV triangle cut
        // to 50 bytes passes 16, 20 and 44 but not 116, so the points are truncated.
        if (length >= sample.ends[i]) {
            continue;
        }
        // The UV triangle is whole at 116 bytes and truncated in its UVs at 117. The sample
        // without UVs does not come here at its full length, because both of its last two ends are
        // 116.
        if (i == 4 && length == sample.ends[3]) {
            return {};
        }
        return {CacheError::Truncated, kSectionsInOrder[i]};
    }
    return {};
}

using FrameRead = std::function<CacheStatus(CacheFrame&)>;
using PointsRead = std::function<CacheStatus(std::vector<CachePoint>&)>;

// Takes the two reads as callbacks, so that files and memory blocks go through the same checks.
// Each is called once, since a stream is used up by its read. A failed ASSERT leaves just this
// function, and the caller goes on to the next length.
void checkPrefixRead(const Sample& sample, std::size_t length, const FrameRead& readFrame, const PointsRead& readPoints)
{
    SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
    CacheFrame frame;
    const CacheStatus status = readFrame(frame);
    const CacheStatus expected = expectedForPrefix(sample, length, false);
    ASSERT_EQ(status.error, expected.error) << meshcache::describe(status);
    ASSERT_EQ(status.section, expected.section) << meshcache::describe(status);
    if (status.ok()) {
        CacheFrame whole = sample.frame;
        // A good read short of the last end is one that stopped where the UVs begin, so the UV
        // values are taken out of the expected frame. The rest must match in full.
        if (length < sample.ends[4]) {
            whole.uValues.clear();
            whole.vValues.clear();
        }
        expectSameFrame(frame, whole);
    } else {
        // A failed read must not leave half a frame behind that a caller could take for a result.
        EXPECT_TRUE(frame.points.empty() && frame.polygonCounts.empty());
    }

    std::vector<CachePoint> points;
    const CacheStatus pointsStatus = readPoints(points);
    const CacheStatus pointsExpected = expectedForPrefix(sample, length, true);
    ASSERT_EQ(pointsStatus.error, pointsExpected.error) << meshcache::describe(pointsStatus);
    ASSERT_EQ(pointsStatus.section, pointsExpected.section);
    if (pointsStatus.ok()) {
        EXPECT_TRUE(samePoints(points, sample.frame.points));
    }
}

TEST(CacheReaderRobustness, EveryPrefixOfAFileInItsOwnFile)
{
    TempFolder folder;
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        // Checks the hand-written ends against the encoder: a sample without UV values stops at
        // ends[3], the other at ends[4].
        ASSERT_EQ(sample.bytes.size(), sample.frame.uValues.empty() ? sample.ends[3] : sample.ends[4]);
        // Both limits count: length 0 is the empty file, and the full length is the one that must
        // succeed for every sample.
        for (std::size_t length = 0; length <= sample.bytes.size(); ++length) {
            const Bytes prefix(sample.bytes.begin(), sample.bytes.begin() + static_cast<std::ptrdiff_t>(length));
            const std::string name = "prefix" + std::to_string(length) + ".mcf";
            // Two streams over the same bytes, since the first read would leave a shared one
            // standing somewhere in the middle.
            FileStream frameStream(folder, name, prefix);
            FileStream pointsStream(folder, name + ".points", prefix);
            checkPrefixRead(
                sample, length, [&](CacheFrame& frame) { return meshcache::readCacheFrame(frameStream.get(), frame); },
                [&](std::vector<CachePoint>& points) {
                    return meshcache::readCachePoints(pointsStream.get(), points);
                });
        }
    }
}

// A file held in memory. Each prefix lives in a heap block of exactly its
// size so that a sanitizer catches any read past it.
TEST(CacheReaderRobustness, EveryPrefixOfAFileInAnExactHeapBlock)
{
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        for (std::size_t length = 0; length <= sample.bytes.size(); ++length) {
            // For length 0 the reader gets a null pointer with size 0, and must report a truncated
            // header for it as for an empty file.
            std::unique_ptr<unsigned char[]> block(length == 0 ? nullptr : new unsigned char[length]);
            // memcpy must not be given a null pointer, not even to copy nothing.
            if (length != 0) {
                std::memcpy(block.get(), sample.bytes.data(), length);
            }
            checkPrefixRead(
                sample, length,
                [&](CacheFrame& frame) { return meshcache::readCacheFrame(block.get(), length, frame); },
                [&](std::vector<CachePoint>& points) {
                    return meshcache::readCachePoints(block.get(), length, points);
                });
        }
    }
}

// Counts a reader must refuse before it sizes anything.
class NeverSizedSink : public meshcache::CacheFrameSink {
public:
    // Notes the call and refuses, so a read that gets this far ends with Refused and the null
    // pointers below never have to serve as buffers.
    bool size(const CacheHeader&) override
    {
        sized = true;
        return false;
    }
    std::int32_t* polygonCounts() override { return nullptr; }
    std::int32_t* polygonConnects() override { return nullptr; }
    std::int32_t* uvIds() override { return nullptr; }
    CachePoint* points() override { return nullptr; }
    float* uValues() override { return nullptr; }
    float* vValues() override { return nullptr; }
    bool sized = false;
};

TEST(CacheReaderRobustness, LyingHeadersAreRefusedBeforeAnythingIsSized)
{
    // Sizes beyond 32 bits cannot be held where size_t is 32 bits; elsewhere
    // the few bytes behind the header cannot back them.
    const CacheError tooBig = sizeof(std::size_t) == 4 ? CacheError::SizeOverflow : CacheError::Truncated;
    // Polygon counts alone fit 32 bits; with the face vertices they do not.
    const CacheSection togetherTooBig =
        sizeof(std::size_t) == 4 ? CacheSection::FaceVertices : CacheSection::PolygonCounts;
    // Frame and points-only reads have expectations of their own because they part ways at the
    // UVs. A negative U is refused by both, while a U that is merely too large stops the frame
    // read alone.
    struct Case {
        const char* name;
        CacheHeader header;
        CacheError frameError;
        CacheSection frameSection;
        CacheError pointsError;  // the points-only read does not look at the UV section
        CacheSection pointsSection;
    };
    // The large counts aim at 32-bit arithmetic. 0x20000001 face vertices of 8 bytes come to 2^32
    // + 8, which would wrap to 8 and seem to fit into the 12 bytes present. 0x08000000 points take
    // 0xC0000000 bytes in the file, but 2^32 in memory, where a point holds four doubles. In the
    // last case 4 + 8 bytes are there and the 24 of the point are not.
    const Case cases[] = {
        {"negative P",
         {-1, 1, 1, 1},
         CacheError::NegativeCount,
         CacheSection::PolygonCounts,
         CacheError::NegativeCount,
         CacheSection::PolygonCounts},
        {"negative F",
         {1, 1, INT32_MIN, 1},
         CacheError::NegativeCount,
         CacheSection::FaceVertices,
         CacheError::NegativeCount,
         CacheSection::FaceVertices},
        {"negative V",
         {0, -5, 0, 0},
         CacheError::NegativeCount,
         CacheSection::Points,
         CacheError::NegativeCount,
         CacheSection::Points},
        {"negative U",
         {0, 0, 0, -1},
         CacheError::NegativeCount,
         CacheSection::Uvs,
         CacheError::NegativeCount,
         CacheSection::Uvs},
        {"P of 2^31-1", {INT32_MAX, 0, 0, 0}, tooBig, CacheSection::PolygonCounts, tooBig, CacheSection::PolygonCounts},
        {"V of 2^31-1", {0, INT32_MAX, 0, 0}, tooBig, CacheSection::Points, tooBig, CacheSection::Points},
        {"F whose bytes pass 2^32",
         {0, 0, 0x20000001, 0},
         tooBig,
         CacheSection::FaceVertices,
         tooBig,
         CacheSection::FaceVertices},
        {"V whose points pass 2^32 in memory",
         {0, 0x08000000, 0, 0},
         tooBig,
         CacheSection::Points,
         tooBig,
         CacheSection::Points},
        {"U of 2^31-1", {0, 0, 0, INT32_MAX}, tooBig, CacheSection::Uvs, CacheError::None, CacheSection::None},
        {"sections that together pass 2^32",
         {0x3FFFFFFF, 0, 0x10000000, 0},
         tooBig,
         togetherTooBig,
         tooBig,
         togetherTooBig},
        {"a few bytes short",
         {1, 1, 1, 1},
         CacheError::Truncated,
         CacheSection::Points,
         CacheError::Truncated,
         CacheSection::Points},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The header and 12 bytes: sections 1 and 2 of "a few bytes short", far too few for any other case.
        const Bytes bytes = LeBytes()
                                .i32(c.header.polygonCount)
                                .i32(c.header.vertexCount)
                                .i32(c.header.faceVertexCount)
                                .i32(c.header.uvCount)
                                .raw(Bytes(12, 0))
                                .bytes();
        {
            // Each read has its own sink and stream: `sized` stays set once it is true, and a read
            // moves the stream on.
            NeverSizedSink sink;
            FileStream stream(folder, "frame.mcf", bytes);
            const CacheStatus status = meshcache::readCacheFrame(stream.get(), sink);
            EXPECT_EQ(status.error, c.frameError) << meshcache::describe(status);
            EXPECT_EQ(status.section, c.frameSection) << meshcache::describe(status);
            EXPECT_FALSE(sink.sized);
        }
        {
            NeverSizedSink sink;
            FileStream stream(folder, "points.mcf", bytes);
            const CacheStatus status = meshcache::readCachePoints(stream.get(), sink);
            // Applies to the case "U of 2^31-1". The points-only read does not weigh the UV
            // section against the input, so it goes on to size the sink, whose false answer gives
            // Refused.
            if (c.pointsError == CacheError::None) {
                EXPECT_EQ(status.error, CacheError::Refused);  // reached the sink: the header was fine
                EXPECT_TRUE(sink.sized);
            } else {
                EXPECT_EQ(status.error, c.pointsError) << meshcache::describe(status);
                EXPECT_EQ(status.section, c.pointsSection) << meshcache::describe(status);
                EXPECT_FALSE(sink.sized);
            }
        }
        {
            // Reads into the ready-made container as well, which has to stay empty when the header
            // is refused.
            CacheFrame frame;
            FileStream stream(folder, "container.mcf", bytes);
            const CacheStatus status = meshcache::readCacheFrame(stream.get(), frame);
            EXPECT_EQ(status.error, c.frameError);
            EXPECT_TRUE(frame.points.empty() && frame.uValues.empty() && frame.polygonConnects.empty());
        }
    }
}

TEST(CacheReaderRobustness, AStreamThatFailsIsAReadFailure)
{
    TempFolder folder;
    const std::string path = folder.path("write-only.mcf");
    // 64 bytes are more than a header needs, so the failure below cannot come from a short file.
    writeFile(path, Bytes(64, 0));
    // Mode "ab" opens the file for appending only, so any read from the stream has to fail.
    std::FILE* stream = std::fopen(path.c_str(), "ab");
    ASSERT_NE(stream, nullptr);
    CacheFrame frame;
    const CacheStatus status = meshcache::readCacheFrame(stream, frame);
    std::fclose(stream);
#if defined(__GLIBC__)
    EXPECT_EQ(status.error, CacheError::ReadFailed);  // glibc flags reading a write-only stream as an error
#else
    // Another C library may return no bytes without setting the error flag. That looks like the
    // end of the file, so Truncated is accepted too.
    EXPECT_TRUE(status.error == CacheError::ReadFailed || status.error == CacheError::Truncated);
#endif
    EXPECT_EQ(status.section, CacheSection::Header);

    // A null stream must be reported, not used.
    EXPECT_EQ(meshcache::readCacheFrame(nullptr, frame).error, CacheError::ReadFailed);
}

TEST(CacheReaderRobustness, StatusesDescribeSectionAndReason)
{
    EXPECT_EQ(meshcache::describe(CacheStatus{CacheError::Truncated, CacheSection::FaceVertices}),
              "face vertices: the file ends inside the section");
    EXPECT_EQ(meshcache::describe(CacheStatus{CacheError::NegativeCount, CacheSection::Uvs}),
              "UVs: the header gives a negative count");
}

#if defined(_WIN32)
// ends[0] is the reading end and ends[1] the writing end. Without _O_BINARY the C library would
// translate line ends and change the data.
bool openPipe(int ends[2])
{
    return _pipe(ends, 1 << 16, _O_BINARY) == 0;
}
// May take fewer bytes than offered, so the caller loops. _write counts in unsigned, which the few
// megabytes sent here fit.
long long writeSome(int fd, const void* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(size));
}
void closeEnd(int fd)
{
    _close(fd);
}
// The stream takes over the descriptor, so fclose on it closes the reading end too and closeEnd
// must not be called for it.
std::FILE* streamOf(int fd)
{
    return _fdopen(fd, "rb");
}
// Windows raises no signal here: writing to a pipe without a reader just returns an error.
void ignoreBrokenPipes() {}
#else
bool openPipe(int ends[2])
{
    return pipe(ends) == 0;
}
// An error comes back as -1, which the signed result keeps apart from a count.
long long writeSome(int fd, const void* bytes, std::size_t size)
{
    return write(fd, bytes, size);
}
void closeEnd(int fd)
{
    close(fd);
}
// As on Windows, the descriptor belongs to the stream from here on and is closed by fclose.
std::FILE* streamOf(int fd)
{
    return fdopen(fd, "rb");
}
void ignoreBrokenPipes()
{
    // By default SIGPIPE would end the whole test program when the feeder writes after the reader
    // has closed its end. Once it is ignored, write returns -1 and the feeder stops. The setting
    // holds for the process, not for one test.
    std::signal(SIGPIPE, SIG_IGN);
}
#endif

// Feeds `bytes` through a pipe from another thread and reads from its end.
CacheStatus readThroughPipe(const Bytes& bytes, CacheFrame& frame, std::vector<CachePoint>* points)
{
    int ends[2];
    if (!openPipe(ends)) {
        ADD_FAILURE() << "pipe";
        // A default status counts as success, so it is the recorded failure that makes the test
        // fail.
        return {};
    }
    // The feeder needs its own thread: a pipe holds far less than these files, and one thread that
    // wrote everything before reading would block for good. `bytes` may be captured by reference
    // because the thread is joined before this function returns.
    std::thread feeder([&bytes, fd = ends[1]] {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const long long n = writeSome(fd, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0)
                break;  // the reader stopped early and closed its end
            sent += static_cast<std::size_t>(n);
        }
        // Closing the writing end is what gives the reader its end of file. Without it, a read of
        // truncated data would wait for ever.
        closeEnd(fd);
    });
    std::FILE* stream = streamOf(ends[0]);
    EXPECT_NE(stream, nullptr);
    CacheStatus status;
    // With `points` given only the points are read, and `frame` is not touched.
    if (points) {
        status = meshcache::readCachePoints(stream, *points);
    } else {
        status = meshcache::readCacheFrame(stream, frame);
    }
    // The reading end must be closed before the join. After an early stop the feeder may be
    // waiting on a full pipe; closing makes its write fail, whereas joining first would leave both
    // threads waiting.
    if (stream) {
        std::fclose(stream);
    }
    feeder.join();
    return status;
}

TEST(CacheReaderRobustness, PipedStreamsReadInBoundedSteps)
{
    // Has to run before the first pipe read, since a points-only read leaves the UVs unread and
    // the feeder may then write to a closed pipe.
    ignoreBrokenPipes();
    const CacheFrame large = patternFrame(100000);
    CacheHeader header{
        static_cast<std::int32_t>(large.polygonCounts.size()), static_cast<std::int32_t>(large.points.size()),
        static_cast<std::int32_t>(large.polygonConnects.size()), static_cast<std::int32_t>(large.uValues.size())};
    const Bytes whole = encode(header, large, true);
    // Keeps the input large, above 8 MiB, so that it cannot pass through the pipe in one piece
    // even if patternFrame changes.
    ASSERT_GT(whole.size(), std::size_t{8} << 20);

    CacheFrame frame;
    CacheStatus status = readThroughPipe(whole, frame, nullptr);
    ASSERT_TRUE(status.ok()) << meshcache::describe(status);
    expectSameFrame(frame, large);

    std::vector<CachePoint> points;
    // Stops after the points, so the feeder's loop may end on a failed write here; that is not an
    // error.
    status = readThroughPipe(whole, frame, &points);
    ASSERT_TRUE(status.ok()) << meshcache::describe(status);
    EXPECT_TRUE(samePoints(points, large.points));

    // Cut inside the points: both reads stop there.
    const std::size_t pointsStart = 16 + 4 * large.polygonCounts.size() + 8 * large.polygonConnects.size();
    // Keeps 1000 whole points and 5 bytes of the next, so the cut falls inside a coordinate. A
    // pipe has no length to ask for, so the shortage shows only once the data runs out.
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(pointsStart + 24 * 1000 + 5));
    status = readThroughPipe(cut, frame, nullptr);
    EXPECT_EQ(status.error, CacheError::Truncated);
    EXPECT_EQ(status.section, CacheSection::Points);
    // The points-only read needs every point as well and must fail in the same section.
    status = readThroughPipe(cut, frame, &points);
    EXPECT_EQ(status.error, CacheError::Truncated);
    EXPECT_EQ(status.section, CacheSection::Points);

    // A header that promises far more than the pipe carries.
    Bytes lying = LeBytes().i32(0).i32(INT32_MAX / 32).i32(0).i32(0).bytes();
    // INT32_MAX / 32 is 67108863 points, about 1.6 GB in the file, and 1000 bytes hold 41 of them.
    // At 32 bytes each in memory they stay just below 2^31, so the count passes even where size_t
    // has 32 bits, and the error is Truncated, not SizeOverflow.
    lying.resize(lying.size() + 1000, 0);
    status = readThroughPipe(lying, frame, nullptr);
    EXPECT_EQ(status.error, CacheError::Truncated);
    EXPECT_EQ(status.section, CacheSection::Points);
}
}  // namespace
