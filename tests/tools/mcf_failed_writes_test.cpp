// Writes that fail for want of room: standard output on a full device or
// past a file-size limit, and output files past that limit, all exit 1 with
// a message and leave no partial file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcf_test_support.h"
#include "testsupport/frame_files.h"

namespace mcftest {
namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class McfFailedWrites : public McfTest {
protected:
    void SetUp() override
    {
        McfTest::SetUp();
        // 40 quads: well over the 512 bytes of "ulimit -f 1" in any of the
        // formats mcf writes.
        writeFrame("s.1.mcf", testsupport::quadStrip(40, 0.1));
        writeFrame("s.2.mcf", testsupport::quadStrip(40, 0.2));
    }
};

TEST_F(McfFailedWrites, StandardOutputThatCannotBeWrittenExitsOne)
{
    const std::vector<std::vector<std::string>> runs = {
        {"dump", path("s.1.mcf")},
        {"info", path("s.1.mcf")},
        {"info", "--json", path("s.1.mcf")},
        {"validate", path("s.1.mcf")},
        {"diff", path("s.1.mcf"), path("s.1.mcf")},
        {"sample", path("s"), "--frame", "1"},
        {"--help"},
        {"--version"},
    };
    for (const auto& words : runs) {
        const RunResult full = mcfWith({"", "/dev/full"}, words);
        EXPECT_EQ(full.exitCode, 1) << words[0];
        EXPECT_TRUE(contains(full.err, "mcf: standard output: write failed: No space left on device"))
            << words[0] << full.err;
    }
    // A dump cut off by a file-size limit: exit 1 rather than death by SIGXFSZ.
    const RunResult cut = mcfWith({"ulimit -f 1", path("dump.json")}, {"dump", path("s.1.mcf")});
    EXPECT_EQ(cut.exitCode, 1) << cut.err;
    EXPECT_TRUE(contains(cut.err, "mcf: standard output: write failed")) << cut.err;
}

TEST_F(McfFailedWrites, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile)
{
    ASSERT_EQ(mcf({"to-obj", path("s.1.mcf"), path("s.obj")}).exitCode, 0);
    writeFrame("old.mcf", testsupport::quadStrip(1));
    writeText("old.obj", "v 1 2 3\n");
    const struct {
        const char* output;
        std::vector<std::string> words;
    } cases[] = {
        {"old.mcf", {"from-obj", path("s.obj"), path("old.mcf")}},
        {"old.obj", {"to-obj", path("s.1.mcf"), path("old.obj")}},
        {"new.pc2", {"to-pc2", path("s"), "--frames", "1-2", "-o", path("new.pc2")}},
        {"new.png", {"preview", path("s"), "--frames", "1-2", "-o", path("new.png")}},
        {"new.mcf", {"sample", path("s"), "--frame", "1", "-o", path("new.mcf")}},
    };
    const auto names = listing();
    const std::string oldCache = readText("old.mcf");
    for (const auto& c : cases) {
        const RunResult result = mcfWith({"ulimit -f 1", ""}, c.words);
        EXPECT_EQ(result.exitCode, 1) << c.output << "\n" << result.err;
        // The system's reason, not only the section that failed.
        EXPECT_TRUE(contains(result.err, path(c.output) + ": ")) << c.output << "\n" << result.err;
        EXPECT_TRUE(contains(result.err, "File too large")) << c.output << "\n" << result.err;
    }
    EXPECT_EQ(listing(), names);  // no partial or temporary file
    EXPECT_EQ(readText("old.mcf"), oldCache);
    EXPECT_EQ(readText("old.obj"), "v 1 2 3\n");
}

}  // namespace
}  // namespace mcftest
