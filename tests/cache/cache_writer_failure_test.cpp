// Writers report what they could not do: a stream that refuses bytes, a
// flush that fails, and arrays that do not describe a mesh.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cache_test_support.h"
#include "meshcache/cache_io.h"

namespace {

using meshcache::CacheError;
using meshcache::CacheFrame;
using meshcache::CacheFrameView;
using meshcache::CachePoint;
using meshcache::CacheSection;
using meshcache::CacheStatus;
using namespace meshcache_test;

// One triangle whose three corners each have their own point and UV, so the array lengths agree.
// Tests take a fresh copy and shorten one array to break that agreement.
CacheFrame smallFrame()
{
    CacheFrame frame;
    frame.polygonCounts = {3};
    frame.polygonConnects = {0, 1, 2};
    frame.uvIds = {0, 1, 2};
    frame.points = {point(0, 0, 0), point(1, 0, 0), point(0, 1, 0)};
    frame.uValues = {0, 1, 0};
    frame.vValues = {0, 0, 1};
    return frame;
}

struct Writer {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing, which lets one
    // loop drive both formats.
    CacheStatus (*write)(std::FILE*);
};

// Each call builds its frame anew; the temporary lives until the full call expression ends, so its
// points stay valid while they are written.
const Writer kWriters[] = {
    {"mesh", [](std::FILE* stream) { return meshcache::writeCacheFrame(stream, smallFrame()); }},
    {"NURBS", [](std::FILE* stream) { return meshcache::writeNurbsCacheFrame(stream, smallFrame().points); }},
};

TEST(CacheWriterFailure, AStreamOpenedForReadingRefusesTheBytes)
{
    TempFolder folder;
    const std::string path = folder.path("read-only.mcf");
    // Opening with "rb" does not create a file, so an empty one has to exist first.
    writeFile(path, {});
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        const CacheStatus status = writer.write(stream);
        std::fclose(stream);
        EXPECT_EQ(status.error, CacheError::WriteFailed);
        // The very first bytes are refused, so the failure must be placed in the header and not in
        // a later section.
        EXPECT_EQ(status.section, CacheSection::Header);
    }
    // A null stream counts as a failed write even though the frame itself is consistent.
    EXPECT_EQ(meshcache::writeCacheFrame(nullptr, smallFrame()).error, CacheError::WriteFailed);
}

#if defined(__linux__)
// The few bytes fit the stream's buffer, so only the flush meets the full
// device: a writer that did not flush would report success.
TEST(CacheWriterFailure, AFullDeviceIsReportedByTheFlush)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        std::FILE* stream = std::fopen("/dev/full", "wb");
        ASSERT_NE(stream, nullptr);
        const CacheStatus status = writer.write(stream);
        // The result of fclose is not checked: the status was taken before it, and the device
        // would refuse any bytes still buffered.
        std::fclose(stream);
        EXPECT_EQ(status.error, CacheError::WriteFailed);
    }
}
#endif

TEST(CacheWriterFailure, InconsistentArraysAreRefusedAndNothingIsWritten)
{
    const std::int32_t ids[] = {0, 1, 2};
    const float uvs[] = {0.5f};
    const CachePoint points[] = {point(0, 0, 0)};
    struct Case {
        const char* name;
        CacheFrameView view;
        CacheSection section;
    };
    // Returns a new view for each row, so a field changed in one case leaves the others alone. The
    // views point into the arrays above, which must outlive the writes.
    auto view = [&] {
        CacheFrameView v;
        v.polygonCounts = ids;
        v.polygonCount = 1;
        v.polygonConnects = ids;
        v.uvIds = ids;
        v.faceVertexCount = 3;
        v.points = points;
        v.pointCount = 1;
        v.uValues = uvs;
        v.vValues = uvs;
        v.uvCount = 1;
        return v;
    };
    Case cases[] = {
        {"no polygon counts behind the count", view(), CacheSection::PolygonCounts},
        {"no UV ids", view(), CacheSection::FaceVertices},
        {"no points", view(), CacheSection::Points},
        {"no v values", view(), CacheSection::Uvs},
        {"more points than the header can count", view(), CacheSection::Points},
    };
    // These edits go by index: adding or moving a row above means renumbering them, or a case
    // would expect the wrong section.
    cases[0].view.polygonCounts = nullptr;
    cases[1].view.uvIds = nullptr;
    cases[2].view.points = nullptr;
    cases[3].view.vValues = nullptr;
    // With a 64-bit size_t this is 2147483648, one more than a signed 32-bit count can hold; with
    // a 32-bit one it stays at 2147483647. The array holds a single point, so the count must be
    // refused before any point is read.
    cases[4].view.pointCount = std::size_t{INT32_MAX} + (sizeof(std::size_t) > 4 ? 1 : 0);

    TempFolder folder;
    const std::string path = folder.path("invalid.mcf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* stream = std::fopen(path.c_str(), "wb");
        ASSERT_NE(stream, nullptr);
        const CacheStatus status = meshcache::writeCacheFrame(stream, c.view);
        // Closing flushes whatever was buffered, so the file has to be closed before its size says
        // anything about what was written.
        ASSERT_EQ(std::fclose(stream), 0);
        EXPECT_EQ(status.error, CacheError::InvalidFrame);
        EXPECT_EQ(status.section, c.section);
        EXPECT_TRUE(readFile(path).empty());
    }

    CacheFrame shortUvIds = smallFrame();
    shortUvIds.uvIds.pop_back();
    CacheFrame shortVValues = smallFrame();
    shortVValues.vValues.pop_back();
    // One stream takes all three refused calls, so the single check at the end covers them
    // together. The first two frames have two entries where three are needed: UV ids against
    // connects, then v against u values.
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(meshcache::writeCacheFrame(stream, shortUvIds).section, CacheSection::FaceVertices);
    EXPECT_EQ(meshcache::writeCacheFrame(stream, shortVValues).section, CacheSection::Uvs);
    EXPECT_EQ(meshcache::writeNurbsCacheFrame(stream, nullptr, 2).error, CacheError::InvalidFrame);
    ASSERT_EQ(std::fclose(stream), 0);
    EXPECT_TRUE(readFile(path).empty());
}

}  // namespace
