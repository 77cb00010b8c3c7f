// The playback sequence, the header-only read, the variant rule and the
// opening of frame files: what every player of a cache builds on.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#endif

#include <gtest/gtest.h>

#include "cache_test_support.h"
#include "meshcache/cache_io.h"
#include "meshcache/container_sinks.h"
#include "meshcache/frame_file.h"
#include "meshcache/playback.h"
#include "testsupport/frame_files.h"

namespace {

using meshcache::CacheError;
using meshcache::CacheFrame;
using meshcache::CacheHeader;
using meshcache::CachePoint;
using meshcache::CacheSection;
using meshcache::CacheVariant;
using meshcache::SampleState;
using meshcache_test::Bytes;
using meshcache_test::LeBytes;
using meshcache_test::TempFolder;

// A triangle whose points are all (f, 2f, 3f) for stored frame f, so a blend
// lands on a known value.
CacheFrame frameAt(int frame, int points = 3)
{
    CacheFrame mesh;
    // The connects name point 2 whatever `points` is, so a frame made with two points differs from
    // the usual one in its point list alone.
    mesh.polygonCounts = {3};
    mesh.polygonConnects = {0, 1, 2};
    mesh.uvIds = {0, 0, 0};
    for (int i = 0; i < points; ++i) {
        mesh.points.push_back(meshcache_test::point(frame, 2.0 * frame, 3.0 * frame));
    }
    return mesh;
}

// Keeps the result together with both output buffers, so a test can look at all of them after the
// call.
struct Played {
    meshcache::PlaybackResult result;
    CacheFrame mesh;
    std::vector<CachePoint> next;
};

// Starts from empty buffers on each call, so nothing read for an earlier row can pass for this
// row's output. Request fields not set here keep their defaults.
Played play(const std::string& prefix, int frame, int step)
{
    Played played;
    meshcache::PlaybackRequest request;
    request.prefix = prefix;
    request.frame = frame;
    request.frameStep = step;
    played.result = meshcache::playFrame(request, played.mesh, played.next);
    return played;
}

TEST(Playback, EachSampleHasItsOwnOutcome)
{
    TempFolder folder;
    const std::string prefix = folder.path("c");
    const std::string six = prefix + ".6.mcf";
    const std::string eleven = prefix + ".11.mcf";
    // What stands at the second sample's path. Each value asks for a different file, or none, in
    // the switch below.
    enum Second {
        Whole,
        Missing,
        Truncated,
        Negative,
        FewerPoints,
        Folder
    };
    struct Row {
        const char* name;
        bool firstPresent;
        Second second;
        SampleState firstState, nextState;
        // Stays None when the second file was not opened or not tried: this error is about reading
        // the contents, while failures to open are reported apart from it.
        CacheError nextError;
        bool blended;
        // Blended, 6 + 0.2 * (11 - 6) = 7; with the first sample alone it stays 6. The row without
        // a first file leaves the loop before this is compared.
        double x0;  // the first output point's x
    };
    // Frame 7 on the grid 1, 6, 11, ... reads 6 and 11 with weight 0.2.
    const Row rows[] = {
        {"both whole", true, Whole, SampleState::Read, SampleState::Read, CacheError::None, true, 7.0},
        {"second missing", true, Missing, SampleState::Read, SampleState::NotOpened, CacheError::None, false, 6.0},
        {"second truncated", true, Truncated, SampleState::Read, SampleState::NotRead, CacheError::Truncated, false,
         6.0},
        {"second negative", true, Negative, SampleState::Read, SampleState::NotRead, CacheError::NegativeCount, false,
         6.0},
        {"second smaller", true, FewerPoints, SampleState::Read, SampleState::Read, CacheError::None, true, 7.0},
        {"second a folder", true, Folder, SampleState::Read, SampleState::NotOpened, CacheError::None, false, 6.0},
        {"first missing", false, Whole, SampleState::NotOpened, SampleState::NotTried, CacheError::None, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share both paths, so each starts by clearing them. remove_all takes a file, a
        // folder or nothing at all, which covers whatever the previous row left.
        std::filesystem::remove_all(six);
        std::filesystem::remove_all(eleven);
        if (row.firstPresent)
            testsupport::writeFrame(six, frameAt(6));
        switch (row.second) {
            case Whole:
                testsupport::writeFrame(eleven, frameAt(11));
                break;
            case Missing:
                break;
            case Truncated:
                // The header promises two points, 2 * 24 = 48 bytes, but a single 8-byte number
                // follows. The file opens and its header is whole, so the failure comes only while
                // the points are read.
                meshcache_test::writeFile(eleven, LeBytes().i32(0).i32(2).i32(0).i32(0).f64(1).bytes());
                break;
            case Negative:
                // The header is complete, so the count of -2 itself has to be refused, as
                // NegativeCount and not as Truncated.
                meshcache_test::writeFile(eleven, LeBytes().i32(0).i32(-2).i32(0).i32(0).bytes());
                break;
            case FewerPoints:
                // A smaller second sample is no error: points 0 and 1 blend, point 2 has no
                // partner.
                testsupport::writeFrame(eleven, frameAt(11, 2));
                break;
            case Folder:
                std::filesystem::create_directory(eleven);
                break;
        }
        const Played played = play(prefix, 7, 5);
        EXPECT_EQ(played.result.first.fileName, six);
        EXPECT_EQ(played.result.first.state, row.firstState);
        EXPECT_EQ(played.result.next.state, row.nextState);
        EXPECT_EQ(played.result.next.status.error, row.nextError);
        EXPECT_EQ(played.result.blended, row.blended);
        // Without the first sample there is nothing to blend onto, so the second is not even
        // looked for: its state is NotTried and its file name stays empty. There is no mesh to
        // compare either, hence the early continue.
        if (!row.firstPresent) {
            EXPECT_EQ(played.result.first.open.error, meshcache::FileOpenError::System);
            EXPECT_EQ(played.result.first.open.systemError, ENOENT);
            EXPECT_TRUE(played.result.next.fileName.empty());
            continue;
        }
        // The name of the second file is reported even when it could not be opened, so a message
        // can say which one was wanted.
        EXPECT_EQ(played.result.next.fileName, eleven);
        // Stops the test here if points are lacking, because the lines below index up to 2. A
        // failed second read must leave the first sample's three points whole.
        ASSERT_EQ(played.mesh.points.size(), 3u);
        EXPECT_DOUBLE_EQ(played.mesh.points[0].x, row.x0);
        // Past the second sample's points, the first's stand.
        EXPECT_DOUBLE_EQ(played.mesh.points[2].x, row.second == FewerPoints ? 6.0 : row.x0);
    }
}

TEST(Playback, NoStepReadsOneFileAndReportsItsHeader)
{
    TempFolder folder;
    testsupport::writeFrame(folder.path("c.24.mcf"), frameAt(24));
    // Frame 30 lies beyond the request's default range and is clamped to 24. A step of 1 means no
    // blending, so one file is read and the second sample is never tried.
    const Played played = play(folder.path("c"), 30, 1);
    EXPECT_EQ(played.result.sample.sampleFrame, 24);
    EXPECT_EQ(played.result.first.state, SampleState::Read);
    EXPECT_EQ(played.result.next.state, SampleState::NotTried);
    EXPECT_FALSE(played.result.blended);
    ASSERT_TRUE(played.result.first.headerRead);
    EXPECT_EQ(played.result.first.header.vertexCount, 3);
    // 16 bytes of header, 4 for one polygon count, 24 for three connects and three UV ids of 4
    // bytes, and 72 for three points of 24 bytes.
    EXPECT_EQ(played.result.first.open.bytes, 16u + 4 + 24 + 72);
}

TEST(FrameFile, OnlyRegularFilesOpen)
{
    TempFolder folder;
    // Twenty zero bytes: opening judges the kind of file and reports its size, whatever the
    // contents are.
    meshcache_test::writeFile(folder.path("file.mcf"), Bytes(20, 0));
    std::filesystem::create_directory(folder.path("folder.mcf"));
    struct Row {
        std::string path;
        meshcache::FileOpenError error;
        std::uint64_t bytes;
    };
    std::vector<Row> rows = {
        {folder.path("file.mcf"), meshcache::FileOpenError::None, 20},
        {folder.path("missing.mcf"), meshcache::FileOpenError::System, 0},
        {folder.path("folder.mcf"), meshcache::FileOpenError::NotRegularFile, 0},
    };
#if !defined(_WIN32)
    // A FIFO without a writer: refused at once rather than waited on.
    ASSERT_EQ(mkfifo(folder.path("fifo.mcf").c_str(), 0600), 0);
    rows.push_back({folder.path("fifo.mcf"), meshcache::FileOpenError::NotRegularFile, 0});
    // A character device opens without trouble elsewhere, but it is not a regular file and has no
    // length to report.
    rows.push_back({"/dev/null", meshcache::FileOpenError::NotRegularFile, 0});
#endif
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        meshcache::FileOpenResult result;
        std::FILE* stream = meshcache::openFrameFile(row.path, result);
        EXPECT_EQ(result.error, row.error);
        // A stream comes back exactly when the error is None, and then the caller has to close it.
        EXPECT_EQ(stream != nullptr, row.error == meshcache::FileOpenError::None);
        EXPECT_EQ(result.bytes, row.bytes);
        if (stream != nullptr)
            std::fclose(stream);
    }
}

TEST(CacheHeaderRead, FromMemoryAndFromAStream)
{
    TempFolder folder;
    // Five integers, 20 bytes. The header is the first 16, so the 99 after it must not disturb the
    // read.
    const Bytes whole = LeBytes().i32(1).i32(-2).i32(3).i32(4).i32(99).bytes();
    // One byte short of a header, the longest input that still counts as truncated.
    const Bytes shortHeader(whole.begin(), whole.begin() + 15);
    meshcache_test::writeFile(folder.path("whole.mcf"), whole);
    meshcache_test::writeFile(folder.path("short.mcf"), shortHeader);
    for (const Bytes* bytes : {&whole, &shortHeader}) {
        const bool complete = bytes == &whole;
        CacheHeader header;
        const meshcache::CacheStatus status = meshcache::readCacheHeader(bytes->data(), bytes->size(), header);
        meshcache_test::FileStream stream(folder, complete ? "whole.mcf" : "short.mcf", *bytes);
        CacheHeader fromStream;
        const meshcache::CacheStatus streamStatus = meshcache::readCacheHeader(stream.get(), fromStream);
        EXPECT_EQ(status.error, complete ? CacheError::None : CacheError::Truncated);
        // Both overloads must agree, on the complete header and on the short one.
        EXPECT_EQ(streamStatus.error, status.error);
        if (complete) {
            // The counts as they are: a negative one is no business of the header read.
            for (const CacheHeader& h : {header, fromStream}) {
                EXPECT_EQ(h.polygonCount, 1);
                EXPECT_EQ(h.vertexCount, -2);
                EXPECT_EQ(h.faceVertexCount, 3);
                EXPECT_EQ(h.uvCount, 4);
            }
        }
    }
    CacheHeader none;
    // A null stream is answered with ReadFailed, which keeps it apart from a file that is too
    // short.
    EXPECT_EQ(meshcache::readCacheHeader(static_cast<std::FILE*>(nullptr), none).error, CacheError::ReadFailed);
}

TEST(CacheVariantRule, NurbsOnlyForItsHeaderAndLength)
{
    // A NURBS file has 1, 1 and 1 for all counts but the points and is exactly 28 + 24 * points
    // bytes long; four points make 124. Both conditions are needed. Two polygons at 32 + 96 bytes
    // fail by the header, and 123 bytes fail by the length. With -1 points the formula gives 28 -
    // 24 = 4, so the length matches and only a check of the sign refuses it. The largest count
    // gives 51539607556 bytes, which calls for 64-bit arithmetic.
    const struct {
        CacheHeader header;
        std::uint64_t bytes;
        CacheVariant expected;
    } rows[] = {
        {{1, 4, 1, 1}, 28 + 24 * 4, CacheVariant::Nurbs},
        {{1, 0, 1, 1}, 28, CacheVariant::Nurbs},
        {{1, 4, 1, 1}, 44 + 24 * 4, CacheVariant::Mesh},  // with its UV record: a mesh file
        {{1, 4, 1, 1}, 28 + 24 * 4 - 1, CacheVariant::Mesh},
        {{1, 4, 1, 2}, 28 + 24 * 4, CacheVariant::Mesh},
        {{2, 4, 1, 1}, 32 + 24 * 4, CacheVariant::Mesh},
        {{1, -1, 1, 1}, 4, CacheVariant::Mesh},
        {{1, 2147483647, 1, 1}, 28 + 24 * 2147483647ull, CacheVariant::Nurbs},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(meshcache::variantOf(row.header, row.bytes), row.expected) << row.bytes;
    }
}

}  // namespace
