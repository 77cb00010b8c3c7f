// The node and `mcf sample` play a cache through the same sequence: for the
// same broken caches they must agree on whether there is a mesh, which points
// it has, and whether something was reported about the second sample.
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

#include "cache_files.h"
#include "meshcache/cache_io.h"
#include "node_scene.h"
#include "testsupport/file_contents.h"

namespace nodetest {
namespace {

// What one run of the tool left behind. The exit code stays -1 when the process did not end
// normally, and that matches neither of the codes the test expects.
struct ToolRun {
    int exitCode = -1;
    std::string err;
};

// Single quotes keep the shell from splitting or expanding a path. The text itself must contain no
// single quote.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

class PlaybackAgreement : public NodeScene {
protected:
    // mcf sample PREFIX --frame 7 --min 1 --max 24 --step 5 -o OUT
    ToolRun runSample(const std::string& output)
    {
        const std::string errPath = path("mcf.err");
        // The same numbers the node is given below. From 1 in steps of 5 the stored frames are 1,
        // 6, 11 and so on, so frame 7 lies between 6 and 11 with weight ((7 - 1) rem 5) / 5 = 1/5.
        const std::string command = quoted(MESHCACHE_MCF_PATH) + " sample " + quoted(prefix()) +
                                    " --frame 7 --min 1 --max 24 --step 5 -o " + quoted(output) + " >/dev/null 2>" +
                                    quoted(errPath);
        ToolRun run;
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const std::vector<unsigned char> err = testsupport::readFile(errPath);
        run.err.assign(err.begin(), err.end());
        return run;
    }
};

// Writes a whole frame and then rewrites the file without its last `drop` bytes, which must not be
// more than the file holds.
void writeTruncated(const std::string& file, const meshcache::CacheFrame& frame, std::size_t drop)
{
    writeFrame(file, frame);
    std::vector<unsigned char> bytes = readFile(file);
    bytes.resize(bytes.size() - drop);
    writeFile(file, bytes);
}

// Each case damages one of the two files frame 7 needs. A bad first sample means no mesh at all,
// while a bad second one leaves the first standing and is reported.
TEST_F(PlaybackAgreement, BrokenSequencesGiveTheSameMeshInBoth)
{
    const std::string first = prefix() + ".6.mcf";
    const std::string second = prefix() + ".11.mcf";
    const struct Case {
        const char* name;
        std::function<void()> breakIt;
        bool meshMade;
        bool secondReported;  // unusable: the first sample stands unblended
    } cases[] = {
        {"whole", [] {}, true, false},
        {"second missing", [&] { std::filesystem::remove(second); }, true, true},
        {"second truncated inside the points",
         [&] {
             // The header promises six points but the file ends after five: 16 + 24 * 5 = 136
             // bytes of the 160 needed.
             std::vector<unsigned char> bytes = headerBytes(0, 6, 0, 0);
             bytes.resize(16 + 24 * 5, 0);
             writeFile(second, bytes);
         },
         true, true},
        {"second with a negative count", [&] { writeFile(second, headerBytes(2, -6, 8, 0)); }, true, true},
        {"second is a folder",
         [&] {
             // The file has to go first, since a folder cannot be created under a name already
             // taken.
             std::filesystem::remove(second);
             std::filesystem::create_directory(second);
         },
         true, true},
        {"second is a FIFO",
         [&] {
             std::filesystem::remove(second);
             // ASSERT here leaves only the lambda, though the test is still marked failed.
             ASSERT_EQ(mkfifo(second.c_str(), 0600), 0);
         },
         true, true},
        {"second holds fewer points", [&] { writeFrame(second, stripFrame(11, 1)); }, true, false},
        {"first truncated", [&] { writeTruncated(first, stripFrame(6), 1); }, false, false},
        {"first missing", [&] { std::filesystem::remove(first); }, false, false},
        {"first is a FIFO",
         [&] {
             std::filesystem::remove(first);
             ASSERT_EQ(mkfifo(first.c_str(), 0600), 0);
         },
         false, false},
    };
    // One node serves all the cases, so anything it keeps from one case must not leak into the
    // next.
    createPlayback(prefix(), 1, 24, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all copes with whatever the last case left under the name: a file, a folder, a
        // FIFO or nothing.
        std::filesystem::remove_all(first);
        std::filesystem::remove_all(second);
        writeFrame(first, stripFrame(6));
        writeFrame(second, stripFrame(11));
        c.breakIt();
        // New files on disk do not make the node dirty. Going through 8 makes 7 a real change even
        // when the last case already left the frame at 7, so outMesh is computed afresh.
        mel("setAttr cacheNode.frame 8; setAttr cacheNode.frame 7;");
        clearMessages();

        const MStatus nodeStatus = evaluateOutMesh();
        // Taken before outMeshPoints reads the plug again, because a second evaluation could log
        // more lines.
        const std::vector<std::string> nodeErrors = errors();
        const MPointArray nodePoints = outMeshPoints();
        const std::string output = path("out.mcf");
        // Without this, the output of an earlier case could pass for this one's.
        std::filesystem::remove(output);
        const ToolRun tool = runSample(output);

        EXPECT_EQ(nodeStatus == MStatus::kSuccess, c.meshMade);
        EXPECT_EQ(tool.exitCode, c.meshMade ? 0 : 1) << tool.err;
        // Both the file's name and the phrase are required, so a message about the first file does
        // not count.
        const bool toolReportsSecond =
            tool.err.find(second + ": ") != std::string::npos && tool.err.find("stands unblended") != std::string::npos;
        EXPECT_EQ(toolReportsSecond, c.secondReported) << tool.err;
        // With no mesh there are no points to compare: the node must name the first file and the
        // tool must leave no output.
        if (!c.meshMade) {
            EXPECT_EQ(nodeErrors, std::vector<std::string>{"Failed to open file " + first});
            EXPECT_FALSE(std::filesystem::exists(output));
            continue;
        }
        EXPECT_EQ(nodeErrors.size(), c.secondReported ? 1u : 0u);
        meshcache::CacheFrame toolMesh;
        std::FILE* stream = std::fopen(output.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(meshcache::readCacheFrame(stream, toolMesh).ok());
        std::fclose(stream);
        ASSERT_EQ(toolMesh.points.size(), nodePoints.length());
        for (unsigned int i = 0; i < nodePoints.length(); ++i) {
            // Compared exactly and not within a tolerance, so node and tool must arrive at the
            // same numbers.
            EXPECT_EQ(toolMesh.points[i].x, nodePoints[i].x) << i;
            EXPECT_EQ(toolMesh.points[i].y, nodePoints[i].y) << i;
            EXPECT_EQ(toolMesh.points[i].z, nodePoints[i].z) << i;
        }
        // Unblended exactly when the second sample was reported.
        EXPECT_EQ(toolMesh.points[0].x == stripFrame(6).points[0].x, c.secondReported);
    }
}

}  // namespace
}  // namespace nodetest
