// The cache library when the file system works against it: a writer under a
// file size limit, and a file that shrinks or grows after the reader checked
// its size and before it read the sections.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "meshcache/cache_io.h"
#include "reliability_support.h"
#include "testsupport/frame_files.h"

namespace {

using meshcache::CacheError;
using meshcache::CacheFrame;
using meshcache::CacheHeader;
using meshcache::CachePoint;
using meshcache::CacheSection;
using meshcache::CacheStatus;
using reliability::Bytes;
using reliability::TempFolder;

// Offsets where each section of a frame ends.
struct Ends {
    // Each value is also the offset where the next section begins, so a limit or length between
    // two neighbours falls inside the later section.
    std::uint64_t header, polygonCounts, faceVertices, points, uvs;
};
// Adds up the sections in file order: 16 bytes of header, 4 for each polygon count, 8 for each
// face vertex (a vertex id and a UV id), 24 for each point and 16 for each U and V pair. Two quads
// with 8 face vertices, 6 points and 6 UVs end at 16, 24, 88, 232 and 328.
Ends endsOf(const CacheFrame& frame)
{
    Ends ends{};
    ends.header = 16;
    ends.polygonCounts = ends.header + 4 * frame.polygonCounts.size();
    ends.faceVertices = ends.polygonCounts + 8 * frame.polygonConnects.size();
    ends.points = ends.faceVertices + 24 * frame.points.size();
    ends.uvs = ends.points + 16 * frame.uValues.size();
    return ends;
}

TEST(CacheWriterFaults, AFileSizeLimitIsAWriteFailureWhereverItStrikes)
{
    if (!reliability::haveFileSizeLimit()) {
        GTEST_SKIP() << "no file size limit on this system";
    }
    // The frame must be large enough for the limits below to strike where their names say: 333333
    // bytes past the face vertices lies in the points only if there are more than 13888 of them.
    const CacheFrame frame = testsupport::quadStrip(30000, 0.25);
    const Ends ends = endsOf(frame);
    struct Case {
        const char* where;
        unsigned long limit;
        bool nurbs;
    };
    // The limits also split single items: 1001 is 125 face vertices and one byte, 333333 is 13888
    // points and 21 bytes. A NURBS file is 28 bytes of header and 24 for each point, so 20000
    // falls 4 bytes into the point with index 832.
    const Case cases[] = {
        {"nothing may be written", 0, false},
        {"inside the header", 10, false},
        {"inside the face vertices", static_cast<unsigned long>(ends.polygonCounts + 1001), false},
        {"inside the points", static_cast<unsigned long>(ends.faceVertices + 333333), false},
        {"one byte short", static_cast<unsigned long>(ends.uvs - 1), false},
        {"NURBS: inside the points", 20000, true},
        {"NURBS: one byte short", static_cast<unsigned long>(28 + 24 * frame.points.size() - 1), true},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string path = folder.path("limited.mcf");
        // The function reports by its return value, an empty string for a pass, and the test
        // checks that string once the call is back.
        const std::string wrong = reliability::inChildWithFileSizeLimit(c.limit, [&]() -> std::string {
            std::FILE* stream = std::fopen(path.c_str(), "wb");
            if (stream == nullptr) {
                return "cannot open the file";
            }
            const CacheStatus status = c.nurbs ? meshcache::writeNurbsCacheFrame(stream, frame.points)
                                               : meshcache::writeCacheFrame(stream, frame);
            // The result of fclose is not looked at: status has to hold the failure already. With
            // one byte short, the last bytes may still sit in the stream's buffer, so the writer
            // must flush them before it returns.
            std::fclose(stream);
            return status.error == CacheError::WriteFailed ? "" : "not a write failure: " + meshcache::describe(status);
        });
        EXPECT_EQ(wrong, "");
    }
    // The same child with room for the whole file: the limit alone is no fault.
    const std::string path = folder.path("fits.mcf");
    // The limit is exactly the length of the file: a limit of N bytes still lets N bytes be
    // written.
    EXPECT_EQ(reliability::inChildWithFileSizeLimit(
                  static_cast<unsigned long>(ends.uvs),
                  [&]() -> std::string {
                      std::FILE* stream = std::fopen(path.c_str(), "wb");
                      if (stream == nullptr) {
                          return "cannot open the file";
                      }
                      const CacheStatus status = meshcache::writeCacheFrame(stream, frame);
                      // fclose stands first in the condition, so the stream is closed even when
                      // status holds an error.
                      return std::fclose(stream) == 0 && status.ok() ? "" : meshcache::describe(status);
                  }),
              "");
    // Also checks the sums in endsOf, on which the limits above rest.
    EXPECT_EQ(std::filesystem::file_size(path), ends.uvs);
}

// Changes the file behind the stream when the reader sizes the sink: after
// the reader has checked the file's length against the header, before it
// reads a section.
class ChangingFileSink : public meshcache::CacheFrameSink {
public:
    ChangingFileSink(std::string path, std::uint64_t newLength) : path_(std::move(path)), newLength_(newLength) {}

    // Changes the file first, then sizes the arrays by the header and not by the new length. The
    // reader thus has room for all that was announced and meets the change only when it reads the
    // sections.
    bool size(const CacheHeader& header) override
    {
        std::error_code error;
        std::filesystem::resize_file(path_, newLength_, error);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns bool.
        EXPECT_FALSE(error) << error.message();
        frame.polygonCounts.resize(static_cast<std::size_t>(header.polygonCount));
        frame.polygonConnects.resize(static_cast<std::size_t>(header.faceVertexCount));
        frame.uvIds.resize(static_cast<std::size_t>(header.faceVertexCount));
        frame.points.resize(static_cast<std::size_t>(header.vertexCount));
        frame.uValues.resize(static_cast<std::size_t>(header.uvCount));
        frame.vValues.resize(static_cast<std::size_t>(header.uvCount));
        return true;
    }
    // The pointers from here to vValues() are good only after size(), whose resizing may move the
    // arrays.
    std::int32_t* polygonCounts() override { return data(frame.polygonCounts); }
    std::int32_t* polygonConnects() override { return data(frame.polygonConnects); }
    std::int32_t* uvIds() override { return data(frame.uvIds); }
    CachePoint* points() override { return data(frame.points); }
    float* uValues() override { return data(frame.uValues); }
    float* vValues() override { return data(frame.vValues); }

    CacheFrame frame;

private:
    // Gives null for an empty section, where data() of an empty vector may or may not be null.
    template <typename T>
    static T* data(std::vector<T>& values)
    {
        return values.empty() ? nullptr : values.data();
    }
    std::string path_;
    std::uint64_t newLength_;
};

TEST(CacheReaderFaults, AFileThatChangesLengthAfterTheSizeCheck)
{
    const CacheFrame frame = testsupport::quadStrip(3000, 0.25);
    const Ends ends = endsOf(frame);
    struct Case {
        const char* change;
        std::uint64_t newLength;
        CacheError frameError;  // readCacheFrame
        CacheSection frameSection;
        // The points come after the polygon counts and the face vertices, so a cut in either of
        // those is still expected to fail this reader, with that section named.
        CacheError pointsError;  // readCachePoints, which never reads the UVs
        CacheSection pointsSection;
    };
    // The header is read before the change, so even an emptied file fails at the polygon counts
    // and not at the header. 24 * 100 + 7 leaves 100 whole points and 7 bytes of the next. A cut
    // at ends.points takes nothing that readCachePoints needs, so only readCacheFrame fails there.
    const Case cases[] = {
        {"emptied", 0, CacheError::Truncated, CacheSection::PolygonCounts, CacheError::Truncated,
         CacheSection::PolygonCounts},
        {"cut inside the face vertices", ends.polygonCounts + 12, CacheError::Truncated, CacheSection::FaceVertices,
         CacheError::Truncated, CacheSection::FaceVertices},
        {"cut inside the points", ends.faceVertices + 24 * 100 + 7, CacheError::Truncated, CacheSection::Points,
         CacheError::Truncated, CacheSection::Points},
        {"cut where the UVs begin", ends.points, CacheError::Truncated, CacheSection::Uvs, CacheError::None,
         CacheSection::None},
        {"cut one byte short", ends.uvs - 1, CacheError::Truncated, CacheSection::Uvs, CacheError::None,
         CacheSection::None},
        {"grown", ends.uvs + 5000, CacheError::None, CacheSection::None, CacheError::None, CacheSection::None},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        for (const bool pointsOnly : {false, true}) {
            SCOPED_TRACE(pointsOnly ? "readCachePoints" : "readCacheFrame");
            const std::string path = folder.path("changing.mcf");
            // Written anew for both readers, as the sink of the run before has changed the file's
            // length.
            testsupport::writeFrame(path, frame);
            std::FILE* stream = std::fopen(path.c_str(), "rb");
            ASSERT_NE(stream, nullptr);
            // Unbuffered: nothing of the file is held in memory before the change.
            ASSERT_EQ(std::setvbuf(stream, nullptr, _IONBF, 0), 0);
            // A new sink for each read, so no array filled by an earlier read can pass for this
            // one's.
            ChangingFileSink sink(path, c.newLength);
            const CacheStatus status =
                pointsOnly ? meshcache::readCachePoints(stream, sink) : meshcache::readCacheFrame(stream, sink);
            std::fclose(stream);
            EXPECT_EQ(status.error, pointsOnly ? c.pointsError : c.frameError) << meshcache::describe(status);
            EXPECT_EQ(status.section, pointsOnly ? c.pointsSection : c.frameSection) << meshcache::describe(status);
            if (status.ok() && pointsOnly) {
                // Only the points are expected. As the sink sizes its arrays by the header it is
                // given, the other counts in that header must be zero for a read of points.
                CacheFrame expected;
                expected.points = frame.points;
                EXPECT_TRUE(testsupport::sameFrame(sink.frame, expected));
            } else if (status.ok()) {
                // In the grown case 5000 bytes follow the UVs, and they must change neither the
                // status nor the frame.
                EXPECT_TRUE(testsupport::sameFrame(sink.frame, frame)) << "only the announced bytes are read";
            }
        }
    }
}

}  // namespace
