// Writing subcommands refuse outputs that would destroy data, and find
// missing folders before any work.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mcf_test_support.h"
#include "cli/output_guard.h"

namespace mcftest {
namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

const char kObj[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

class McfOutputGuard : public McfTest {
protected:
    // The base class is set up first because everything after it writes through its helpers. An
    // ASSERT that fails in SetUp keeps the test body from running, so no test starts without
    // anim.pc2.
    void SetUp() override
    {
        McfTest::SetUp();
        writeText("in.obj", kObj);
        writeText("seq.1.obj", kObj);
        writeText("seq.2.obj", kObj);
        writeFrame("one.mcf", twoQuads());
        writeFrame("c.1.mcf", twoQuads(1));
        writeFrame("c.2.mcf", twoQuads(2));
        ASSERT_EQ(mcf({"to-pc2", path("c"), "--frames", "1-2", "-o", path("anim.pc2")}).exitCode, 0);
        writeText("notes.txt", "not a mesh\n");
        writeText("empty.mcf", "");
        std::filesystem::create_directory(path("folder.mcf"));
        // This link and the hard link below have the ending that suits the output, so the name
        // gives nothing away and only comparing the files themselves shows that the input would be
        // overwritten.
        std::filesystem::create_symlink(path("one.mcf"), path("link.obj"));
        std::filesystem::create_hard_link(path("in.obj"), path("hard.mcf"));
        // The output for frame 2 leads to the input of frame 1. Comparing each output with the
        // input of its own frame alone would miss it.
        std::filesystem::create_symlink(path("seq.1.obj"), path("p.2.mcf"));
    }

    // Links are followed, so a linked file is recorded with the content it leads to, while
    // folder.mcf is left out because it is no regular file. The set of names is compared
    // separately through listing().
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : listing()) {
            if (std::filesystem::is_regular_file(path(name)))
                files[name] = readText(name);
        }
        return files;
    }
};

TEST_F(McfOutputGuard, RefusesWithExitTwoAndTouchesNothing)
{
    // The rows cover the ending of the name, identity with an input, the content already there and
    // folders. "new.MCF" shows that case does not matter in endings. The folder row carries
    // --force and is refused all the same.
    const struct {
        const char* why;
        std::vector<std::string> words;
        const char* reason;
    } cases[] = {
        {"swapped from-obj", {"from-obj", path("one.mcf"), path("in.obj")}, "ending in .obj"},
        {"to-obj onto a cache name", {"to-obj", path("one.mcf"), path("new.MCF")}, "ending in .mcf"},
        {"from-pc2 onto its input's name",
         {"from-pc2", path("anim.pc2"), "--topology", path("one.mcf"), "-o", path("anim.pc2")},
         "ending in .pc2"},
        {"to-pc2 onto a cache name", {"to-pc2", path("c"), "--frames", "1-2", "-o", path("c.3.mcf")}, ".mcf"},
        {"preview onto a cache name", {"preview", path("c"), "--frames", "1-2", "-o", path("x.mcf")}, ".mcf"},
        {"a symbolic link to the input", {"to-obj", path("one.mcf"), path("link.obj")}, "same file as the input"},
        {"a hard link to the input", {"from-obj", path("in.obj"), path("hard.mcf")}, "same file as the input"},
        {"a sequence frame linked to an input",
         {"from-obj", path("seq.%d.obj"), "--frames", "1-2", "-o", path("p")},
         "same file as the input"},
        {"sample onto its own input", {"sample", path("c"), "--frame", "1", "-o", path("c.1.mcf")}, "also an input"},
        {"a text file where a cache goes", {"from-obj", path("in.obj"), path("notes.txt")}, "not a cache file"},
        {"a cache where an OBJ goes", {"to-obj", path("c.1.mcf"), path("one.obj.bak")}, "not an OBJ file"},
        {"a text file where a PC2 goes",
         {"to-pc2", path("c"), "--frames", "1-2", "-o", path("notes.txt")},
         "not a PC2 file"},
        {"a PC2 file where an MDD goes",
         {"to-mdd", path("c"), "--frames", "1-2", "-o", path("anim.pc2")},
         "not an MDD file"},
        {"to-mdd onto a cache name", {"to-mdd", path("c"), "--frames", "1-2", "-o", path("c.3.mcf")}, ".mcf"},
        {"a cache where a PNG goes",
         {"preview", path("c"), "--frames", "1-2", "-o", path("anim.pc2")},
         "not a PNG image"},
        {"a folder", {"from-obj", path("in.obj"), path("folder.mcf"), "--force"}, "is a folder"},
        // Comments alone make no OBJ file, however far they go.
        {"a script whose comments fill the first 4 KB",
         {"to-obj", path("c.1.mcf"), path("run.sh")},
         "not an OBJ file: line 202 starts with 'set', which is no OBJ statement"},
        {"a note of comments", {"to-obj", path("c.1.mcf"), path("note.txt")}, "holds no OBJ statement"},
    };
    // one.obj.bak: a cache under a name that says nothing of its kind.
    writeFrame("one.obj.bak", twoQuads());
    std::string script = "#!/bin/sh\n";
    for (int i = 0; i < 200; ++i)
        script += "# a header line that says what the script does and why\n";
    writeText("run.sh", script + "set -e\nrm -rf build\n");
    writeText("note.txt", "# remember\n# the milk\n# and the eggs\n");
    // Both records are taken after the last file is set up and before the first command, so any
    // difference later comes from the commands.
    const auto before = snapshot();
    const auto names = listing();
    for (const auto& c : cases) {
        const RunResult result = mcf(c.words);
        EXPECT_EQ(result.exitCode, 2) << c.why << "\n" << result.err;
        EXPECT_TRUE(contains(result.err, "refusing to write")) << c.why << "\n" << result.err;
        EXPECT_TRUE(contains(result.err, c.reason)) << c.why << "\n" << result.err;
        EXPECT_TRUE(result.out.empty()) << c.why;
    }
    // Names and contents are both needed: the names reveal a file that was added or removed, the
    // contents one that was changed in place.
    EXPECT_EQ(listing(), names);
    EXPECT_EQ(snapshot(), before);
}

// --no-sync skips only the flushes to disk: every converting subcommand
// still writes a new file and renames it over the old one, so the old
// content, still reachable through a second hard link, is never written
// into, and the output is the one a durable run writes.
TEST_F(McfOutputGuard, NoSyncStillReplacesEachOutputWhole)
{
    // For commands that write a sequence, output names one of the frames, and that one stands for
    // the rest.
    const struct {
        const char* output;
        std::vector<std::string> words;
    } cases[] = {
        {"o.1.mcf", {"from-obj", path("seq.%d.obj"), "--frames", "1-2", "-o", path("o")}},
        {"o.obj", {"to-obj", path("c.1.mcf"), path("o.obj")}},
        {"o.pc2", {"to-pc2", path("c"), "--frames", "1-2", "-o", path("o.pc2")}},
        {"f.2.mcf", {"from-pc2", path("anim.pc2"), "--topology", path("one.mcf"), "-o", path("f")}},
        {"o.mdd", {"to-mdd", path("c"), "--frames", "1-2", "-o", path("o.mdd")}},
        {"r.2.mcf", {"retime", path("c"), "-o", path("r")}},
    };
    for (const auto& c : cases) {
        // The words are copied because the second run needs two more options than the first.
        std::vector<std::string> words = c.words;
        ASSERT_EQ(mcf(words).exitCode, 0) << c.output;
        const std::string durable = readText(c.output);
        // The second name keeps the first run's file alive. After a rename over c.output,
        // "earlier" still leads to the old file, whose link count has dropped from 2 to 1.
        std::filesystem::create_hard_link(path(c.output), path("earlier"));
        words.push_back("--no-sync");
        words.push_back("--force");
        const RunResult result = mcf(words);
        EXPECT_EQ(result.exitCode, 0) << c.output << "\n" << result.err;
        // The link count is what tells the two ways of writing apart. Both runs produce the same
        // bytes, so writing into the old file would leave the contents below equal and the count
        // at 2.
        EXPECT_EQ(std::filesystem::hard_link_count(path("earlier")), 1u) << c.output << " was written through";
        EXPECT_EQ(readText("earlier"), durable);
        EXPECT_EQ(readText(c.output), durable);
        // Creating a hard link fails if the name is taken, so the name has to be free for the next
        // case.
        std::filesystem::remove(path("earlier"));
    }
}

TEST_F(McfOutputGuard, ForceEmptyFilesDevicesAndFilesOfTheKindAreWritten)
{
    // The comment line alone would not make this an OBJ file; the v statement after it does.
    writeText("old.obj", "# an earlier export\nv 1 2 3\n");
    // Only the first row needs --force, since notes.txt holds something of another kind. An empty
    // file has no content to lose, and a device such as /dev/null is no file whose content could
    // be replaced.
    const struct {
        const char* why;
        std::vector<std::string> words;
    } cases[] = {
        {"--force over a text file", {"from-obj", path("in.obj"), path("notes.txt"), "--force"}},
        {"an empty file", {"from-obj", path("in.obj"), path("empty.mcf")}},
        {"a cache over a cache", {"from-obj", path("in.obj"), path("one.mcf")}},
        {"an OBJ over an OBJ", {"to-obj", path("c.1.mcf"), path("old.obj")}},
        {"a device", {"from-obj", path("in.obj"), "/dev/null"}},
    };
    for (const auto& c : cases) {
        const RunResult result = mcf(c.words);
        EXPECT_EQ(result.exitCode, 0) << c.why << "\n" << result.err;
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The cache c.1.mcf was made with height 1, and its first point 0 0 1 shows that the old "v 1
    // 2 3" is gone.
    EXPECT_EQ(readText("old.obj").rfind("v 0 0 1", 0), 0u) << readText("old.obj");
    // The three points are those of the triangle in in.obj, so the text file has become a readable
    // cache.
    EXPECT_EQ(readFrame(path("notes.txt")).points.size(), 3u);
}

TEST_F(McfOutputGuard, AMissingFolderIsOneErrorBeforeAnyWorkAndMkdirCreatesIt)
{
    const auto names = listing();
    const RunResult missing = mcf({"from-obj", path("seq.%d.obj"), "--frames", "1-48", "-o", path("out/deep/s")});
    // A missing folder gives 1, not the 2 of a refused output.
    EXPECT_EQ(missing.exitCode, 1);
    // One line, naming the folder; the missing OBJ frames 3..48 were never read.
    EXPECT_EQ(missing.err, "mcf: " + path("out/deep") + ": no such folder (--mkdir creates it)\n");
    EXPECT_EQ(listing(), names);

    // Neither out nor out/deep exists yet, so --mkdir has to create more than one level.
    const RunResult made =
        mcf({"from-obj", path("seq.%d.obj"), "--frames", "1-2", "-o", path("out/deep/s"), "--mkdir"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(exists("out/deep/s.1.mcf"));
    EXPECT_TRUE(exists("out/deep/s.2.mcf"));

    // --mkdir cannot help where a file stands in the folder's place; the message names that file
    // and not the output below it.
    const RunResult notAFolder = mcf({"from-obj", path("in.obj"), path("notes.txt/x.mcf"), "--mkdir"});
    EXPECT_EQ(notAFolder.exitCode, 1);
    EXPECT_TRUE(contains(notAFolder.err, path("notes.txt") + ": is not a folder")) << notAFolder.err;
}

TEST(OutputKinds, TellFilesOfEachKindApart)
{
    const std::string obj =
        "# exported\nmtllib a.mtl\no box\nv 0 0 0\nvt 0 0\ng side\nusemtl red\ns off\nf 1/1 1/1 1/1\n";
    // The length is passed because the constructor for plain C strings stops at the first zero
    // byte and would give an empty string here.
    const std::string cacheHeader("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);  // the empty mesh: 16 bytes
    std::string nurbs("\1\0\0\0\2\0\0\0\1\0\0\0\1\0\0\0", 16);
    const struct {
        mcf::OutputKind kind;
        // head is the beginning of a file and size the length of the whole file. Where size is
        // larger, as with 13 characters out of 5000, the last line may be cut off, so an
        // incomplete "v 1 1" is no reason to refuse.
        std::string head;
        std::uint64_t size;
        bool expected;
    } cases[] = {
        {mcf::OutputKind::Obj, obj, obj.size(), true},
        {mcf::OutputKind::Obj, "v 1 2 3\r\nf 1 1 1\r\n", 18, true},
        {mcf::OutputKind::Obj, "Dear diary\n", 11, false},
        {mcf::OutputKind::Obj, cacheHeader, 16, false},
        {mcf::OutputKind::Obj, "v 0 0 0\nv 1 1", 5000, true},  // cut off mid-line: the tail is not judged
        {mcf::OutputKind::Obj, "# only\n# comments\n", 18, false},
        {mcf::OutputKind::Obj, "# only comments, cut off\n", 5000, false},
        {mcf::OutputKind::Obj, "g left\\\nright side\nv 1 2 3", 26, true},  // a continuation is not judged
        {mcf::OutputKind::Obj, "v 1 2 3\n#!/bin/sh\necho hi\n", 26, false},
        {mcf::OutputKind::Cache, cacheHeader, 16, true},
        {mcf::OutputKind::Cache, cacheHeader, 17, false},
        {mcf::OutputKind::Cache, nurbs, 28 + 48, true},
        {mcf::OutputKind::Cache, obj, obj.size(), false},
        {mcf::OutputKind::Pc2, std::string("POINTCACHE2\0\1\0\0\0", 16), 32, true},
        {mcf::OutputKind::Pc2, "POINTCACHE2 ", 32, false},
        // MDD has no signature: 2 frames of 1 point take 8 + 2 * (4 + 12) bytes.
        {mcf::OutputKind::Mdd, std::string("\0\0\0\2\0\0\0\1", 8), 40, true},
        {mcf::OutputKind::Mdd, std::string("\0\0\0\2\0\0\0\1", 8), 41, false},
        {mcf::OutputKind::Mdd, std::string("\xff\xff\xff\xff\0\0\0\1", 8), 40, false},
        {mcf::OutputKind::Mdd, obj, obj.size(), false},
        {mcf::OutputKind::Png, "\x89PNG\r\n\x1a\n....", 12, true},
        {mcf::OutputKind::Png, obj, obj.size(), false},
    };
    // One good statement does not make an OBJ file: after "v 1 2 3" the line "echo hi" still rules
    // it out, whereas "right side" passes because a backslash ties it to the line before. For
    // caches and MDD the size must fit exactly: 16 bytes pass where 17 do not, and 40 where 41 do
    // not. An MDD count of four 0xff bytes is -1 and is refused.
    for (const auto& c : cases) {
        EXPECT_EQ(mcf::looksLikeKind(c.kind, c.head, c.size), c.expected)
            << static_cast<int>(c.kind) << " " << c.head.substr(0, 12);
    }
}

}  // namespace
}  // namespace mcftest
