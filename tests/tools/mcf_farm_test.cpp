// Sequences written as a farm writes them: in chunks by several runs, some
// killed or given a wrong range, checked and repaired afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mcf_test_support.h"

namespace mcftest {
namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Fixture for sequences built from numbered OBJ files: writeObjs makes the inputs, fromObj
// converts them to the prefix "c", and inode shows whether a later run replaced a frame.
class McfFarm : public McfTest {
protected:
    // One triangle per frame, lifted by its frame number: in.1.obj .. in.N.obj.
    void writeObjs(int first, int last) const
    {
        // Both ends are included. The frame number becomes the z of the first vertex, so no two
        // frames hold the same geometry and swapped contents can be noticed.
        for (int f = first; f <= last; ++f)
            writeText("in." + std::to_string(f) + ".obj",
                      "v 0 0 " + std::to_string(f) + "\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    }
    // Returns the whole result without checking it, because some tests expect the run to fail. The
    // extra words go after the fixed input pattern and output prefix.
    RunResult fromObj(std::vector<std::string> extra) const
    {
        std::vector<std::string> words = {"from-obj", path("in.%d.obj"), "-o", path("c")};
        words.insert(words.end(), extra.begin(), extra.end());
        return mcf(words);
    }
    // A frame left alone keeps its inode, while one replaced by a newly created file normally gets
    // another. A failed stat gives 0, so a missing file does not stop the test here.
    std::uint64_t inode(const std::string& name) const
    {
        // The word struct is required: the function stat hides the type of the same name.
        struct stat info {};
        return ::stat(path(name).c_str(), &info) == 0 ? info.st_ino : 0;
    }
};

TEST_F(McfFarm, ChunksJoinIntoOneSealedSequenceAndResumeRepairsIt)
{
    writeObjs(1, 10);
    // --frames names this run's chunk and --range the whole job, which is how validate can later
    // say 5 of 10 instead of accepting five frames as complete.
    RunResult first = fromObj({"--frames", "1-5", "--range", "1-10"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Until the second chunk has run, the whole is not sealed.
    RunResult early = mcf({"validate", path("c")});
    EXPECT_EQ(early.exitCode, 1);
    EXPECT_TRUE(contains(early.err, "not sealed: 5 of 10 frames")) << early.err;
    EXPECT_TRUE(contains(early.err, "no record of frames 6-10")) << early.err;

    RunResult second = fromObj({"--frames", "6-10", "--range", "1-10"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // Each chunk keeps a record named after its own frames, so one run does not overwrite the
    // other's.
    EXPECT_TRUE(exists("c.1-5.mcfseq"));
    EXPECT_TRUE(exists("c.6-10.mcfseq"));
    RunResult whole = mcf({"validate", path("c")});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_TRUE(contains(whole.out, "sealed, 10 of 10 frames, all match")) << whole.out;
    RunResult json = mcf({"ls", "--json", path("c")});
    EXPECT_TRUE(contains(json.out, "\"sealed\": true")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"meant\": 10")) << json.out;
    RunResult info = mcf({"info", path("c")});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_TRUE(contains(info.out, path("c") + ": 10 frames, 1..10; sealed, 10 of 10 frames, all match")) << info.out;
    EXPECT_TRUE(contains(info.out, path("c.10.mcf") + "\n  variant        mesh")) << info.out;
    // The records are no leftovers of an interrupted write.
    EXPECT_EQ(mcf({"clean", path("c")}).exitCode, 0);
    EXPECT_TRUE(exists("c.1-5.mcfseq"));
    EXPECT_TRUE(exists("c.6-10.mcfseq"));

    // A frame deleted, another of the same size overwritten.
    std::filesystem::remove(path("c.7.mcf"));
    // Frame 2's bytes form a well-formed cache, so reading frame 3 on its own would show nothing
    // wrong; the mismatch appears only against the record.
    const std::vector<unsigned char> frame2 = readFile("c.2.mcf");
    writeFile("c.3.mcf", frame2);
    RunResult broken = mcf({"validate", path("c")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(contains(broken.err, "frame 3 changed since it was sealed")) << broken.err;
    EXPECT_TRUE(contains(broken.err, "frame 7 gone since it was sealed")) << broken.err;
    RunResult listed = mcf({"ls", path("c")});
    EXPECT_TRUE(contains(listed.out, "frame 7 gone since it was sealed")) << listed.out;

    // Taken after the damage and before the resume, from a frame that was not touched.
    const std::uint64_t keptInode = inode("c.5.mcf");
    // With no --range, 1-10 is itself the whole job, so this run's record covers both chunks.
    RunResult resumed = fromObj({"--frames", "1-10", "--resume"});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(inode("c.5.mcf"), keptInode) << "a frame that matched its record is not written again";
    EXPECT_NE(readFile("c.3.mcf"), frame2);
    RunResult repaired = mcf({"validate", path("c")});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
    EXPECT_TRUE(contains(repaired.out, "sealed, 10 of 10 frames, all match")) << repaired.out;
    // The whole record replaces the chunks' records it covers.
    EXPECT_TRUE(exists("c.mcfseq"));
    EXPECT_FALSE(exists("c.1-5.mcfseq"));
    EXPECT_FALSE(exists("c.6-10.mcfseq"));
}

TEST_F(McfFarm, ARangeIsCheckedBeforeAnythingIsWritten)
{
    writeObjs(1, 10);
    // The listing already holds the ten inputs, so comparing it after the refused run reveals any
    // output or record left behind.
    const std::vector<std::string> before = listing();
    RunResult run = fromObj({"--frames", "1-1000"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, "frames 11-1000 of " + path("in.%d.obj") + " do not exist")) << run.err;
    // One newline means the 990 missing frames are reported in a single line, not one each.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(listing(), before);

    // --partial writes what is there; the record says the rest is missing.
    std::filesystem::remove(path("in.4.obj"));
    RunResult partial = fromObj({"--frames", "1-20", "--partial"});
    EXPECT_EQ(partial.exitCode, 0) << partial.err;
    EXPECT_TRUE(contains(partial.err, "frames 4 and 11-20 of")) << partial.err;
    RunResult listed = mcf({"ls", path("c")});
    // Ten inputs less the removed frame 4 give 9 of the 20 asked for, and 10 is the last one
    // present.
    EXPECT_TRUE(contains(listed.out, "record     not sealed: 9 of 20 frames, stopped after 10")) << listed.out;
    EXPECT_EQ(mcf({"validate", path("c")}).exitCode, 1);
    EXPECT_EQ(mcf({"validate", "--allow-gaps", path("c")}).exitCode, 0);
}

TEST_F(McfFarm, AStepTakesEveryNthFrameAndTheLast)
{
    writeObjs(1, 10);
    RunResult run = fromObj({"--frames", "1-10x4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Steps of 4 from 1 give 1, 5 and 9; the next would be 13, so the end frame 10 is added
    // although it is off the step.
    for (int f = 1; f <= 10; ++f)
        EXPECT_EQ(exists("c." + std::to_string(f) + ".mcf"), f == 1 || f == 5 || f == 9 || f == 10) << f;
    RunResult listed = mcf({"ls", path("c")});
    // The record counts the stepped frames as meant, 4 and not 10, so the skipped numbers are no
    // gaps.
    EXPECT_TRUE(contains(listed.out, "sealed, 4 of 4 frames, all match")) << listed.out;

    // Each case is refused for its words alone, hence exit 2. For the fifth, 1-10x4 means 1, 5, 9
    // and 10, none of which lies in 2-4.
    const struct {
        std::vector<std::string> words;
        const char* message;
    } refused[] = {
        {{"--frames", "1-10x0"}, "--frames expects"},
        {{"--frames", "1-10x-2"}, "--frames expects"},
        {{"--frames", "5-20", "--range", "1-10"}, "lies outside --range"},
        {{"--frames", "1-5x2", "--range", "1-10x3"}, "give different steps"},
        {{"--frames", "2-4", "--range", "1-10x4"}, "holds no frame of --range"},
        {{"--frames", "1-20000000"}, "a sequence holds at most 16777216"},
    };
    for (const auto& c : refused) {
        RunResult bad = fromObj(c.words);
        EXPECT_EQ(bad.exitCode, 2) << c.words[1];
        EXPECT_TRUE(contains(bad.err, c.message)) << bad.err;
    }
}

TEST_F(McfFarm, RetimeSealsItsOutputAndResumesIt)
{
    writeObjs(1, 6);
    ASSERT_EQ(fromObj({"--frames", "1-6"}).exitCode, 0);
    // The offset turns 1..6 into 11..16, so r.13 below comes from c.3 and r.12 from c.2.
    ASSERT_EQ(mcf({"retime", path("c"), "-o", path("r"), "--offset", "10"}).exitCode, 0);
    RunResult sealed = mcf({"validate", path("r")});
    EXPECT_EQ(sealed.exitCode, 0) << sealed.err;
    EXPECT_TRUE(contains(sealed.out, "sealed, 6 of 6 frames, all match")) << sealed.out;

    std::filesystem::remove(path("r.13.mcf"));
    const std::uint64_t keptInode = inode("r.12.mcf");
    // The offset is repeated so that the output numbers match those already recorded.
    RunResult resumed = mcf({"retime", path("c"), "-o", path("r"), "--offset", "10", "--resume"});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(inode("r.12.mcf"), keptInode);
    EXPECT_EQ(mcf({"validate", path("r")}).exitCode, 0);
}

TEST_F(McfFarm, FromPc2SealsItsOutputAndResumesIt)
{
    writeObjs(1, 4);
    ASSERT_EQ(fromObj({"--frames", "1-4"}).exitCode, 0);
    // A PC2 file stores point positions without connectivity, so from-pc2 has to take the polygons
    // from a cache, here c.1.mcf.
    ASSERT_EQ(mcf({"to-pc2", path("c"), "-o", path("c.pc2")}).exitCode, 0);
    const std::vector<std::string> words = {"from-pc2", path("c.pc2"), "--topology", path("c.1.mcf"), "-o", path("p")};
    ASSERT_EQ(mcf(words).exitCode, 0);
    std::filesystem::remove(path("p.3.mcf"));
    RunResult broken = mcf({"validate", path("p")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(contains(broken.err, "frame 3 gone since it was sealed")) << broken.err;

    const std::uint64_t keptInode = inode("p.2.mcf");
    // The resume repeats the very same command with one flag added.
    std::vector<std::string> resume = words;
    resume.push_back("--resume");
    RunResult resumed = mcf(resume);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(inode("p.2.mcf"), keptInode);
    // The rebuilt frame equals the original byte for byte, although it went through PC2 and took
    // its topology from frame 1.
    EXPECT_EQ(readFile("p.3.mcf"), readFile("c.3.mcf"));
    RunResult repaired = mcf({"validate", path("p")});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
    EXPECT_TRUE(contains(repaired.out, "sealed, 4 of 4 frames, all match")) << repaired.out;
}

TEST_F(McfFarm, WithoutARecordValidateNamesTheGapsAndThatNothingSaysWhatWasMeant)
{
    // These frames are written directly rather than by an mcf run, so no record exists and the gap
    // at 4 can only be inferred from the neighbouring numbers.
    for (int f : {1, 2, 3, 5})
        writeFrame("r." + std::to_string(f) + ".mcf", twoQuads(0.1 * f));
    RunResult gaps = mcf({"validate", path("r")});
    EXPECT_EQ(gaps.exitCode, 1);
    EXPECT_TRUE(contains(gaps.err, "1..5, step 1: frame 4 missing")) << gaps.err;
    RunResult allowed = mcf({"validate", "--allow-gaps", path("r")});
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err;
    // --allow-gaps turns the exit code to 0 but the warning stays on standard error.
    EXPECT_TRUE(contains(allowed.err, "nothing says which frames were meant")) << allowed.err;
    // Filling the number 4 is enough to close the gap.
    writeFrame("r.4.mcf", twoQuads());
    RunResult whole = mcf({"validate", path("r")});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_TRUE(contains(whole.out, "1..5, step 1, no gaps; no record")) << whole.out;
}

}  // namespace
}  // namespace mcftest
