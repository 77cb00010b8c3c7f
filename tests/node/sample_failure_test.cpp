// Why a frame file gave no sample: the second line the node shows after
// "Failed to open file", and the files it refuses without waiting.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#endif

#include <gtest/gtest.h>
#include <maya/MStatus.h>

#include "cache_files.h"
#include "node_scene.h"
#include "sample_failure.h"

namespace nodetest {
namespace {

using meshcache::CacheError;
using meshcache::CacheSection;
using meshcache::SampleState;

// Checks the wording alone, on hand-made results, with no file or node involved.
TEST(SampleFailureReason, OneLinePerKindOfFault)
{
    struct Row {
        SampleState state;
        meshcache::FileOpenError openError;
        int systemError;
        CacheError error;
        CacheSection section;
        std::string expected;
    };
    // A sample that was read has no reason, and neither has an open that failed with a system
    // error, even with ENOENT set. Refused reads the same as out of memory. The section changes
    // the wording for UVs, while a shortage at the header names no section.
    const Row rows[] = {
        {SampleState::Read, {}, 0, CacheError::None, CacheSection::None, ""},
        {SampleState::NotOpened, meshcache::FileOpenError::System, ENOENT, CacheError::None, CacheSection::None, ""},
        {SampleState::NotOpened, meshcache::FileOpenError::NotRegularFile, 0, CacheError::None, CacheSection::None,
         "D/B.6.mcf is not a regular file"},
        {SampleState::NotRead,
         {},
         0,
         CacheError::Truncated,
         CacheSection::Points,
         "D/B.6.mcf is truncated at byte 136, inside the points"},
        {SampleState::NotRead,
         {},
         0,
         CacheError::NegativeCount,
         CacheSection::FaceVertices,
         "D/B.6.mcf has a negative count (face vertices) in its header"},
        {SampleState::NotRead, {}, 0, CacheError::OutOfMemory, CacheSection::Header, "D/B.6.mcf: out of memory"},
        {SampleState::NotRead, {}, 0, CacheError::Refused, CacheSection::Header, "D/B.6.mcf: out of memory"},
        {SampleState::NotRead,
         {},
         0,
         CacheError::OutOfMemory,
         CacheSection::Uvs,
         "D/B.6.mcf: out of memory for its UVs"},
        {SampleState::NotRead,
         {},
         0,
         CacheError::SizeOverflow,
         CacheSection::Points,
         "D/B.6.mcf: its points are too large to be held in memory"},
    };
    for (const Row& row : rows) {
        meshcache::SampleResult sample;
        sample.state = row.state;
        // Never opened; it only has to appear at the start of each reason.
        sample.fileName = "D/B.6.mcf";
        sample.open.error = row.openError;
        sample.open.systemError = row.systemError;
        // Set for every row although just the truncated one prints it, so a byte count slipping
        // into another reason would fail. 136 is a 16-byte header and five points of 24 bytes.
        sample.open.bytes = 136;
        sample.status = {row.error, row.section};
        EXPECT_EQ(sampleFailureReason(sample), row.expected) << row.expected;
    }
}

// A fixture of its own, because googletest wants all tests of one suite to share a fixture class
// and the suite above uses none.
class SampleFailureNode : public NodeScene {};

// The error line stays the one it always was; the reason follows as a
// warning. Each first file refused leaves the node failing at once.
TEST_F(SampleFailureNode, ReasonFollowsTheOpenFailure)
{
    const std::string six = prefix() + ".6.mcf";
    std::vector<unsigned char> truncated = headerBytes(0, 6, 0, 0);
    // Six points promised, five present: the file ends at 16 + 24 * 5 = 136, the byte the warning
    // must name.
    truncated.resize(16 + 24 * 5, 0);
    struct Row {
        const char* fault;
        std::vector<unsigned char> bytes;  // empty: a folder
        std::vector<std::string> warnings;
    };
    // Three bytes do not even fill the header, so that row stops at byte 3. In the negative row
    // the -6 is the point count, which is why the warning says points.
    const Row rows[] = {
        {"ends inside the points", truncated, {six + " is truncated at byte 136, inside the points"}},
        {"ends inside the header", {1, 2, 3}, {six + " is truncated at byte 3, inside the header"}},
        {"negative point count", headerBytes(2, -6, 8, 0), {six + " has a negative count (points) in its header"}},
        {"a folder", {}, {six + " is not a regular file"}},
    };
    // With step 1, frame 6 is itself a stored frame, so the first sample is the only one in play.
    createPlayback(prefix(), 1, 24, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        // Clears whatever the row before left, since a folder cannot take the name of an existing
        // file.
        std::filesystem::remove_all(six);
        if (row.bytes.empty()) {
            std::filesystem::create_directory(six);
        } else {
            writeFile(six, row.bytes);
        }
        // The step through 5 makes 6 a change in every row, so the node computes again for the new
        // file. Nothing logged on the way counts, as the log is cleared next.
        mel("setAttr cacheNode.frame 5; setAttr cacheNode.frame 6;");
        clearMessages();
        EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kFailure);
        EXPECT_EQ(errors(), std::vector<std::string>{"Failed to open file " + six});
        // Compares the whole list, so a repeated or additional warning fails as well.
        EXPECT_EQ(warnings(), row.warnings);
    }
}

#if !defined(_WIN32)
// A FIFO with no writer would hold the open forever; it is refused at once,
// as the second sample too.
TEST_F(SampleFailureNode, FifoIsRefusedWithoutWaiting)
{
    // Frame 7 with step 5 needs both 6 and 11. The first is whole, so only the FIFO can cause a
    // complaint.
    writeFrame(prefix() + ".6.mcf", stripFrame(6));
    const std::string eleven = prefix() + ".11.mcf";
    // Nothing ever opens the writing end, so a node that waited would hang the test instead of
    // failing it.
    ASSERT_EQ(mkfifo(eleven.c_str(), 0600), 0);
    createPlayback(prefix(), 1, 24, 5);
    setInt("cacheNode.frame", 7);
    clearMessages();
    // Still a success, because the first sample stands on its own. The refused second file shows
    // only in the error and its warning.
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
    EXPECT_EQ(errors(), std::vector<std::string>{"Failed to open file " + eleven});
    EXPECT_EQ(warnings(), std::vector<std::string>{eleven + " is not a regular file"});
}
#endif

}  // namespace
}  // namespace nodetest
