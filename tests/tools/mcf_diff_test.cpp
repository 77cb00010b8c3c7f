// mcf diff over two takes of a cache: frame by frame over the frames both
// hold, with the frames only one holds and the peak named.
#include <string>

#include "mcf_test_support.h"

namespace {

using mcftest::McfTest;
using mcftest::RunResult;
using mcftest::twoQuads;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class McfDiffTakes : public McfTest {
protected:
    // Take A holds frames 1..4, take B 2..5; B's frame 3 is lifted 0.25 (the
    // corners move 0.75 at most, see twoQuads) and its frame 4 has other
    // vertex ids.
    void SetUp() override
    {
        // Both loops below depend on the directory path() resolves into, so the base fixture's
        // setup runs before the first frame is written.
        McfTest::SetUp();
        for (int frame = 1; frame <= 4; ++frame)
            writeFrame("a." + std::to_string(frame) + ".mcf", twoQuads(frame));
        for (int frame = 2; frame <= 5; ++frame) {
            // Shared frames 2 and 4 get the same lift as in take A, so their points match exactly.
            // Only frame 3 is built from 3.25 against A's 3.
            meshcache::CacheFrame b = twoQuads(frame + (frame == 3 ? 0.25 : 0.0));
            // Changing one vertex id leaves the points alone, so frame 4 tells a topology
            // difference apart from a distance: largest stays 0 while the ids differ.
            if (frame == 4)
                b.polygonConnects[7] = 0;
            writeFrame("b." + std::to_string(frame) + ".mcf", b);
        }
    }
};

TEST_F(McfDiffTakes, ComparesTheFramesBothHoldAndNamesTheRest)
{
    const RunResult run = mcf({"diff", path("a"), path("b")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(contains(run.out, "frame 2: largest 0 (point 0), mean 0\n")) << run.out;
    // The 0.25 lift moves points by differing amounts, which is why the largest distance, 0.75,
    // and the mean, 0.5, are separate numbers here.
    EXPECT_TRUE(contains(run.out, "frame 3: largest 0.75 (point 2), mean 0.5\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "frame 4: largest 0 (point 0), mean 0; topology different (vertex ids differ)\n"));
    // A's 1..4 and B's 2..5 share 2, 3 and 4, which leaves one frame on each side.
    EXPECT_TRUE(contains(run.out, "frames compared: 3\nonly in A: 1\nonly in B: 5\n")) << run.out;
    // The peak goes by distance alone: frame 4 differs in topology but, at distance 0, does not
    // compete with frame 3.
    EXPECT_TRUE(contains(run.out, "peak: frame 3, largest 0.75 (point 2)\ndiffer\n")) << run.out;
}

TEST_F(McfDiffTakes, JsonPerFrameAndPeak)
{
    // A tolerance of 1 covers frame 3's 0.75, yet the exit code stays 1: frame 4's vertex ids and
    // the unmatched frames 1 and 5 are not excused by it.
    const RunResult run = mcf({"diff", "--json", "--tolerance", "1", path("a"), path("b")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.out, "\"format\": \"mcf-diff-sequence/1\"")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"meanDistance\": 0.5,\n      \"equal\": true")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"topologyDifference\": \"vertex ids differ\"")) << run.out;
    // Unmatched frames are given as pairs of first and last frame, so a lone frame 1 reads [1, 1].
    EXPECT_TRUE(contains(run.out, "\"onlyInA\": [[1, 1]]")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"onlyInB\": [[5, 5]]")) << run.out;
    // The peak is still reported when it lies within the tolerance.
    EXPECT_TRUE(contains(run.out, "\"peakFrame\": 3,\n  \"peakDistance\": 0.75")) << run.out;
}

TEST_F(McfDiffTakes, EqualOnlyWhenEveryFrameIsAndBothHoldTheSame)
{
    // A lift of 0.1 moves the corners by 0.3 at most, in the same proportion as 0.25 gives 0.75.
    // That falls between the two tolerances below, so 0.5 accepts the takes and 0.2 does not.
    for (int frame = 1; frame <= 4; ++frame)
        writeFrame("c." + std::to_string(frame) + ".mcf", twoQuads(frame + 0.1));
    EXPECT_EQ(mcf({"diff", "--tolerance", "0.5", path("a"), path("c")}).exitCode, 0);
    EXPECT_EQ(mcf({"diff", "--tolerance", "0.2", path("a"), path("c")}).exitCode, 1);
    // The tolerance of 0.5 that just passed now fails, solely because frame 5 has no partner in A.
    writeFrame("c.5.mcf", twoQuads(5));
    const RunResult longer = mcf({"diff", "--tolerance", "0.5", path("a"), path("c")});
    EXPECT_EQ(longer.exitCode, 1);
    EXPECT_TRUE(contains(longer.out, "only in B: 5\n")) << longer.out;
}

TEST_F(McfDiffTakes, BrokenFramesAndWrongWordsAreErrors)
{
    // Frame 2 still exists in both takes, so it is paired and fails on reading rather than being
    // listed as held by one side.
    writeText("b.2.mcf", "not a cache");
    const RunResult broken = mcf({"diff", path("a"), path("b")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(contains(broken.out, "frame 2: cannot compare: " + path("b.2.mcf") + ": ")) << broken.out;
    EXPECT_TRUE(contains(broken.err, "frame 2 not compared")) << broken.err;

    // Mixing a single file with a prefix is a mistake in the command words and exits 2; a prefix
    // that matches nothing, further down, exits 1.
    const RunResult mixed = mcf({"diff", path("a.1.mcf"), path("b")});
    EXPECT_EQ(mixed.exitCode, 2);
    EXPECT_TRUE(contains(mixed.err, "give two files or two prefixes")) << mixed.err;

    const RunResult nothing = mcf({"diff", path("a"), path("none")});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_TRUE(contains(nothing.err, "neither a cache file nor the prefix of frames")) << nothing.err;
}

}  // namespace
