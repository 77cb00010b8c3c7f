// mcf on whole sequences as they lie on disk: ls, clean, validate across
// frames, and the subcommands that default to the frames found.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "mcf_test_support.h"
#include "meshcache/atomic_file.h"
#include "meshcache/frame_check.h"
#include "meshcache/pc2.h"

namespace mcftest {
namespace {

using meshcache::CacheFrame;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A third quad on the right: 8 points instead of 6.
CacheFrame threeQuads()
{
    // The new polygon 2, 6, 7, 5 shares the edge between points 2 and 5 with the second quad, so
    // two new points are enough. Its UV ids equal its vertex ids, which is why the UV arrays grow
    // to 8 as well.
    CacheFrame frame = twoQuads();
    frame.polygonCounts.push_back(4);
    for (int id : {2, 6, 7, 5}) {
        frame.polygonConnects.push_back(id);
        frame.uvIds.push_back(id);
    }
    frame.points.push_back({3, 0, 0, 1});
    frame.points.push_back({3, 1, 0, 1});
    frame.uValues.resize(8, 0.25f);
    frame.vValues.resize(8, 0.25f);
    return frame;
}

class McfSequence : public McfTest {
protected:
    // Frames 1..6 and 8..11 of "r"; from frame 10 on a quad more; frame 5 cut short.
    void writeRipple()
    {
        // Frame 7 is left out, which gives the tests a gap. Frame 10 changes the topology by way
        // of threeQuads().
        for (int f : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11}) {
            writeFrame("r." + std::to_string(f) + ".mcf", f < 10 ? twoQuads(0.1 * f) : threeQuads());
        }
        // The header is four 4-byte counts, 16 bytes, so 10 bytes end inside it and not even the
        // counts can be read.
        std::filesystem::resize_file(path("r.5.mcf"), 10);
    }
};

// Looks at one sequence as text and another as JSON, then at a folder and at a prefix without
// files. Damaged and missing frames are things to report, so ls still exits with 0; finding no
// file at all gives 1.
TEST_F(McfSequence, LsShowsRangeStepGapsCountsAndChanges)
{
    writeRipple();
    // The distances are 5, 10 and 10, so the step is 5 and the missing frames are 5 and 15.
    for (int f : {-5, 0, 10, 20})
        writeFrame("s." + std::to_string(f) + ".mcf", twoQuads());
    writeFrame("s.007.mcf", twoQuads());  // not a name the node reads

    const RunResult text = mcf({"ls", path("r")});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(contains(text.out, "frames     1..11: 10 files, step 1")) << text.out;
    EXPECT_TRUE(contains(text.out, "gaps       7 (1 missing)")) << text.out;
    EXPECT_TRUE(contains(text.out, "counts     1..4: 2 polygons, 6 points, 8 face vertices, 6 UVs")) << text.out;
    // The unreadable frame splits the run of equal counts into 1..4 and 6..9. The missing frame 7
    // does not split it, and frame 5 is not reported as a topology change.
    EXPECT_TRUE(contains(text.out, "5: header")) << text.out;
    EXPECT_TRUE(contains(text.out, "6..9: 2 polygons")) << text.out;
    EXPECT_TRUE(contains(text.out, "10..11: 3 polygons, 8 points, 12 face vertices, 8 UVs")) << text.out;
    EXPECT_TRUE(contains(text.out, "changes    at 10")) << text.out;

    const RunResult json = mcf({"ls", "--json", path("s")});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_TRUE(contains(json.out, "\"format\": \"mcf-ls/1\"")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"frames\": [-5, 0, 10, 20]")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"step\": 5")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"missing\": 2")) << json.out;
    EXPECT_TRUE(contains(json.out, "[5, 5]")) << json.out;
    EXPECT_TRUE(contains(json.out, "[15, 15]")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"topologyChanges\": []")) << json.out;

    // A folder lists every cache in it.
    const RunResult folder = mcf({"ls", path("")});
    EXPECT_EQ(folder.exitCode, 0) << folder.err;
    // The line break ends the match, so the prefix has to stand alone at the end of its line.
    EXPECT_TRUE(contains(folder.out, path("r") + "\n")) << folder.out;
    EXPECT_TRUE(contains(folder.out, path("s") + "\n")) << folder.out;

    const RunResult none = mcf({"ls", path("nothing")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(contains(none.err, "no frame files " + path("nothing") + ".F.mcf")) << none.err;
}

TEST_F(McfSequence, LsTakesAStepCapturesEndAsTheRangesLastFrame)
{
    // A capture of 1-24 every 4 frames adds frame 24; "g" lost frame 9.
    for (int f : {1, 5, 9, 13, 17, 21, 24})
        writeFrame("d." + std::to_string(f) + ".mcf", twoQuads());
    // Without frame 9 the distances are 4, 8, 4, 4 and 3. The step must still come out as 4, with
    // 9 as the one gap and the odd last distance, 21 to 24, not counted as one.
    for (int f : {1, 5, 13, 17, 21, 24})
        writeFrame("g." + std::to_string(f) + ".mcf", twoQuads());
    const struct {
        const char* name;
        const char* frames;
        const char* gaps;
    } cases[] = {
        {"d", "frames     1..24: 7 files, step 4", "gaps       none"},
        {"g", "frames     1..24: 6 files, step 4", "gaps       9 (1 missing)"},
    };
    for (const auto& c : cases) {
        const RunResult ls = mcf({"ls", path(c.name)});
        EXPECT_EQ(ls.exitCode, 0) << ls.err;
        EXPECT_TRUE(contains(ls.out, c.frames)) << ls.out;
        EXPECT_TRUE(contains(ls.out, c.gaps)) << ls.out;
    }
}

// The name the atomic writer would give a temporary file of `target` with
// these five random characters: the one check character that fits them.
std::string writerTemporary(const std::string& target, const std::string& five)
{
    // Tries the 62 letters and digits in turn and lets the library's own name test decide, so the
    // rule for the check character is not written down a second time here.
    for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")) {
        const std::string name = "." + target + ".tmp" + five + c;
        if (meshcache::isWriterTemporaryName(name))
            return name;
    }
    return "no check character fits";
}

// Sets up four leftovers that differ in one respect each: removable, held open, just written, and
// belonging to another cache. The first clean takes a prefix and the second the whole folder, so
// the files must disappear in two stages.
TEST_F(McfSequence, CleanRemovesOnlyLeftoversNobodyHoldsOrIsWriting)
{
    writeFrame("r.1.mcf", twoQuads());
    const std::string cache = readText("r.1.mcf");
    const std::string removable = writerTemporary("r.1.mcf", "AAAAA");
    const std::string heldName = writerTemporary("r.2.mcf", "HELDx");
    const std::string fresh = writerTemporary("r.3.mcf", "FRESH");
    const std::string other = writerTemporary("q.1.mcf", "OTHER");
    // Five minutes lies well beyond the one minute during which clean regards a file as perhaps
    // still being written.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const std::string& name : {removable, heldName, fresh, other}) {
        // The first 40 bytes of a real cache file are content an interrupted writer could have
        // left, so the content gives clean no reason to keep these files.
        writeText(name, cache.substr(0, 40));
        // The fresh file keeps the time of its creation; the other three are old enough to be
        // judged by their holder.
        if (name != fresh)
            std::filesystem::last_write_time(path(name), old);
    }
    // This process plays the writer that is still at it ("e": mcf and its
    // shell must not inherit the descriptor and hold it too).
    std::FILE* held = std::fopen(path(heldName).c_str(), "rbe");
    ASSERT_NE(held, nullptr);
    const std::string heldBy = "held by process " + std::to_string(::getpid());

    const RunResult listed = mcf({"ls", path("r")});
    EXPECT_TRUE(contains(listed.out, path(removable) + ": 40 bytes")) << listed.out;
    EXPECT_TRUE(contains(listed.out, "held by no process: 'mcf clean' removes it")) << listed.out;
    EXPECT_TRUE(contains(listed.out, heldBy)) << listed.out;
    // q.1.mcf does not belong to the prefix r, so its leftover must not be listed here, and the
    // clean by prefix must leave it in place too.
    EXPECT_FALSE(contains(listed.out, ".q.1.mcf")) << listed.out;

    const RunResult dry = mcf({"clean", "--dry-run", path("r")});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_TRUE(exists(removable));

    const RunResult cleaned = mcf({"clean", path("r")});
    // Closed only after the run, because the open handle is what makes clean keep the file. From
    // here on nothing holds it, and the folder's clean below can take it.
    std::fclose(held);
    EXPECT_EQ(cleaned.exitCode, 0) << cleaned.err;
    EXPECT_TRUE(contains(cleaned.out, "removed " + path(removable))) << cleaned.out;
    EXPECT_TRUE(contains(cleaned.out, "kept " + path(heldName) + ": " + heldBy)) << cleaned.out;
    EXPECT_TRUE(contains(cleaned.out, "kept " + path(fresh) + ": written less than a minute ago")) << cleaned.out;
    // Names beginning with a dot sort first, which puts the three remaining leftovers ahead of the
    // cache file.
    EXPECT_EQ(listing(), (std::vector<std::string>{other, heldName, fresh, "r.1.mcf"}));
    // A folder's clean takes every leftover in it, whatever its target.
    EXPECT_EQ(mcf({"clean", path("")}).exitCode, 0);
    // The held file is free by now and goes together with q's. The fresh one is still less than a
    // minute old and stays.
    EXPECT_EQ(listing(), (std::vector<std::string>{fresh, "r.1.mcf"}));
}

// Only what the writer could have left goes: its own name (a person's
// choice of ending fails the check character) and, under it, the start of
// what it was writing. Everything else that looks alike is "not ours".
TEST_F(McfSequence, CleanRemovesOnlyWhatTheWriterCouldHaveLeft)
{
    writeFrame("shot.1.mcf", twoQuads());
    // The real content is used whole, cut and extended in the table, so the cases turn on whether
    // it fits the name and the size that the header implies.
    const std::string cache = readText("shot.1.mcf");
    const struct {
        std::string name;
        std::string content;
        // Serves twice: as the text expected in the output, and by being null or not as the answer
        // to whether the file must still exist.
        const char* keptBecause;  // nullptr: removed
    } cases[] = {
        {writerTemporary("shot.2.mcf", "AAAAA"), cache.substr(0, 4096), nullptr},
        {writerTemporary("shot.3.mcf", "BBBBB"), "", nullptr},
        {writerTemporary("shot.obj", "CCCCC"), "v 1 2 3\nv 4", nullptr},
        {writerTemporary("shot.pc2", "DDDDD"), "POINTCA", nullptr},
        {writerTemporary("view.html", "EEEEE"), "<!DOCTYPE html>\n<ht", nullptr},
        {".env.tmpsecret", "TOKEN=abc\n", "the writer makes no such name"},
        {".notes.txt.tmpbackup", "notes\n", "the writer makes no such name"},
        {".thesis.tmp2024v3", "chapter 1\n", "the writer makes no such name"},
        {".shot.1.mcf.tmpbackup", cache, "the writer makes no such name"},
        {writerTemporary("shot.4.mcf", "FFFFF"), "a hand-written note, long enough for a header\n",
         "it does not start with a cache header that fits its size"},
        {writerTemporary("shot.5.mcf", "GGGGG"), cache + "more", "it does not start with a cache header that fits"},
        {writerTemporary("shot.obj", "HHHHH"), cache, "it does not start as the OBJ files mcf writes"},
    };
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const auto& c : cases) {
        writeText(c.name, c.content);
        // All of them are made old, so their age cannot be what keeps a file.
        std::filesystem::last_write_time(path(c.name), old);
    }
    // The prefix form, which once took a hand-made copy for a leftover.
    const RunResult prefix = mcf({"clean", path("shot")});
    EXPECT_EQ(prefix.exitCode, 0) << prefix.err;
    EXPECT_TRUE(
        contains(prefix.out, "not ours, kept " + path(".shot.1.mcf.tmpbackup") + ": the writer makes no such name"))
        << prefix.out;
    // The prefix run has already taken the leftovers of shot.*, so the folder run reports those of
    // other targets and whatever was kept. That is why the loop below searches both outputs joined
    // together.
    const RunResult folder = mcf({"clean", path("")});
    EXPECT_EQ(folder.exitCode, 0) << folder.err;
    for (const auto& c : cases) {
        const std::string line = c.keptBecause != nullptr ? "not ours, kept " + path(c.name) + ": " + c.keptBecause
                                                          : "removed " + path(c.name);
        EXPECT_TRUE(contains(prefix.out + folder.out, line)) << line << "\n" << folder.out;
    }
    // The files themselves are looked at as well, so a report that does not match what happened on
    // disk is noticed.
    for (const auto& c : cases) {
        EXPECT_EQ(exists(c.name), c.keptBecause != nullptr) << c.name;
    }
}

// Replaces three frames of the ripple so that each differs from frame 1 in its own way, then
// validates them by prefix and by a list of files. Frame 1 must be the one compared with in both
// forms.
TEST_F(McfSequence, ValidateComparesEveryFrameWithTheFirst)
{
    writeRipple();
    std::filesystem::remove(path("r.5.mcf"));
    CacheFrame renumbered = twoQuads();
    // Entry 6 is the third corner of the second quad, 1, 2, 5, 4. Changing its 5 to 3 leaves all
    // counts equal, so comparing the ids is the only way to notice it.
    renumbered.polygonConnects[6] = 3;
    writeFrame("r.8.mcf", renumbered);
    CacheFrame otherUvs = twoQuads();
    // -1 is allowed as a UV id, so this frame is valid by itself and fails only against the first
    // one.
    otherUvs.uvIds[1] = -1;
    writeFrame("r.9.mcf", otherUvs);
    // The first frame's ids, but fewer UVs for them to name.
    CacheFrame fewerUvs = twoQuads();
    // Three UVs leave 0..2 as valid ids, and face vertex 2 of the first quad has UV id 4. The
    // message expected is about the range, not a change of topology.
    fewerUvs.uValues.resize(3);
    fewerUvs.vValues.resize(3);
    writeFrame("r.2.mcf", fewerUvs);

    // The list is out of order, with frame 9 first. The same messages are expected from both
    // forms, so the frame compared with is the lowest number and not the first word given.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"validate", path("r")},
          std::vector<std::string>{"validate", path("r.9.mcf"), path("r.1.mcf"), path("r.8.mcf"), path("r.10.mcf"),
                                   path("r.2.mcf")}}) {
        const RunResult result = mcf(words);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(contains(result.out, path("r.1.mcf") + ": ok (mesh)")) << result.out;
        EXPECT_TRUE(contains(result.err, path("r.8.mcf") +
                                             ": topology changes: face vertex 6 has vertex id 3 against 5 (" +
                                             path("r.1.mcf") + ")"))
            << result.err;
        EXPECT_TRUE(contains(result.err, path("r.9.mcf") + ": topology changes: face vertex 1 has UV id -1 against 1"))
            << result.err;
        EXPECT_TRUE(contains(result.err, path("r.10.mcf") + ": topology changes: 8 points against 6")) << result.err;
        EXPECT_TRUE(contains(result.err, path("r.2.mcf") + ": UV id 4 of face vertex 2 is out of range (0..2, or -1)"))
            << result.err;
    }
    const RunResult json = mcf({"validate", "--json", path("r.1.mcf"), path("r.10.mcf")});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_TRUE(contains(json.out, "\"sequence\": \"" + path("r") + "\"")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"error\": \"topology changes: 8 points against 6")) << json.out;
    // A missing frame of --frames is named; a run over the frames on disk skips it.
    const RunResult ranged = mcf({"validate", path("r"), "--frames", "3-4"});
    // Frame 1 is outside this range, and neither frame 3 nor 4 was altered, so the faults
    // elsewhere in the sequence must not matter.
    EXPECT_EQ(ranged.exitCode, 0) << ranged.err;
    const RunResult missing = mcf({"validate", path("r"), "--frames", "6-7"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(contains(missing.err, path("r.7.mcf") + ": cannot open")) << missing.err;
}

// Takes one good file of 328 bytes, tries every shorter length including 0, then changes the top
// bit of one byte at a time. The first check fills the reference that the changed files are
// compared with.
TEST_F(McfSequence, EveryCutAndEveryFlippedByteIsCaughtOrHarmless)
{
    // Each shorter file is an error; each file with one byte changed either
    // fails or still reads whole through the library's own reader.
    writeFrame("good.mcf", twoQuads(0.5));
    const std::vector<unsigned char> good = readFile("good.mcf");
    meshcache::TopologyReference reference;
    ASSERT_TRUE(meshcache::checkFrameFile(path("good.mcf"), reference, true).passes(true));
    for (std::size_t size = 0; size < good.size(); ++size) {
        writeFile("cut.mcf", std::vector<unsigned char>(good.begin(), good.begin() + size));
        // A new reference for each cut, so that the error has to come from the short file itself
        // and not from a comparison with an earlier one.
        meshcache::TopologyReference none;
        EXPECT_FALSE(meshcache::checkFrameFile(path("cut.mcf"), none, false).errors.empty()) << size << " bytes";
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::vector<unsigned char> bytes = good;
        // One bit is enough to change the byte, and each round starts again from the good bytes,
        // so the changes do not add up.
        bytes[at] ^= 0x80;
        writeFile("flipped.mcf", bytes);
        const meshcache::FrameCheck check = meshcache::checkFrameFile(path("flipped.mcf"), reference, false);
        if (!check.errors.empty())
            continue;
        // Only a point or UV value may change unnoticed, and it still reads.
        EXPECT_GE(at, std::size_t{16 + 8 + 64}) << "byte " << at;
        EXPECT_EQ(readFrame(path("flipped.mcf")).points.size(), 6u) << "byte " << at;
    }
}

// The same file passes with a warning or fails under --strict. The two runs differ in the exit
// code and in the start of the message, "warning: " against "mcf: ".
TEST_F(McfSequence, ValidateWarnsOfNonFiniteValuesAndStrictFailsThem)
{
    CacheFrame frame = twoQuads();
    frame.points[4].y = std::numeric_limits<double>::quiet_NaN();
    // A second bad point, so the message has to name the first and count the other: "and 1 more".
    frame.points[5].z = std::numeric_limits<double>::infinity();
    writeFrame("nan.mcf", frame);

    const RunResult lenient = mcf({"validate", path("nan.mcf")});
    EXPECT_EQ(lenient.exitCode, 0) << lenient.err;
    EXPECT_TRUE(
        contains(lenient.err, "warning: " + path("nan.mcf") + ": point 4 is not finite (1, nan, 0), and 1 more"))
        << lenient.err;
    const RunResult strict = mcf({"validate", "--strict", path("nan.mcf")});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_TRUE(contains(strict.err, "mcf: " + path("nan.mcf") + ": point 4 is not finite")) << strict.err;

    const RunResult json = mcf({"validate", "--json", "--strict", path("nan.mcf")});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_TRUE(contains(json.out, "\"format\": \"mcf-validate/1\"")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"valid\": false")) << json.out;
    // The list of errors stays empty even though the file is not valid: under --strict the reason
    // stands in the "error" text, and valid follows from it.
    EXPECT_TRUE(contains(json.out, "\"errors\": []")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"error\": \"point 4 is not finite")) << json.out;
}

TEST_F(McfSequence, UvIdsOfAFileWithoutUvsAreNotLookedAt)
{
    // A producer's ids 0, 1, 2... in a file without UVs: the node plays it.
    CacheFrame frame = twoQuads();
    // Only the values are removed. The ids 0 to 5 stay, and would all be out of range if they were
    // held against an empty list of UVs.
    frame.uValues.clear();
    frame.vValues.clear();
    writeFrame("n.1.mcf", frame);
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"validate", path("n.1.mcf")},
          std::vector<std::string>{"to-obj", path("n.1.mcf"), path("n.obj")},
          std::vector<std::string>{"preview", path("n"), "-o", path("n.png")}}) {
        const RunResult result = mcf(words);
        EXPECT_EQ(result.exitCode, 0) << words[0] << ": " << result.err;
    }
    // OBJ counts vertices from 1, so the first quad 0, 1, 4, 3 is written as 1 2 5 4. The numbers
    // without a slash show that no UV index was written.
    EXPECT_TRUE(contains(readText("n.obj"), "\nf 1 2 5 4\n")) << readText("n.obj");
    EXPECT_FALSE(contains(readText("n.obj"), "vt ")) << readText("n.obj");
}

// The files on disk, 2, 4 and 8, imply a step of 2 with frame 6 missing. The same gap is passed
// over by to-obj and preview and refused by to-pc2, which succeeds once frame 6 is there.
TEST_F(McfSequence, FramesDefaultToThoseOnDisk)
{
    for (int f : {2, 4, 8})
        writeFrame("s." + std::to_string(f) + ".mcf", twoQuads(f));

    // A gap is skipped where each frame stands alone...
    const RunResult objs = mcf({"to-obj", path("s"), "-o", path("s.####.obj")});
    EXPECT_EQ(objs.exitCode, 0) << objs.err;
    // The four # signs stand for the frame number filled up with zeros to four digits.
    for (const char* name : {"s.0002.obj", "s.0004.obj", "s.0008.obj"})
        EXPECT_TRUE(exists(name)) << name;
    EXPECT_FALSE(exists("s.0006.obj"));
    const RunResult sheet = mcf({"preview", path("s"), "-o", path("s.png"), "--count", "3"});
    EXPECT_EQ(sheet.exitCode, 0) << sheet.err;

    // ...and named where the format needs every frame of the stored step.
    const RunResult gapped = mcf({"to-pc2", path("s"), "-o", path("s.pc2")});
    EXPECT_EQ(gapped.exitCode, 1);
    EXPECT_TRUE(contains(gapped.err, path("s.6.mcf") + ": cannot open")) << gapped.err;
    writeFrame("s.6.mcf", twoQuads());
    const RunResult pc2 = mcf({"to-pc2", path("s"), "-o", path("s.pc2")});
    ASSERT_EQ(pc2.exitCode, 0) << pc2.err;
    // The header's start, rate and count as a reader takes them.
    std::FILE* in = std::fopen(path("s.pc2").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    meshcache::PointSequenceContents contents;
    std::string error;
    const bool read = meshcache::makePc2Decoder()->begin(in, readFile("s.pc2").size(), contents, error);
    // Closed before the result is asserted, because a failing ASSERT leaves the function at once
    // and would leave the file open.
    std::fclose(in);
    ASSERT_TRUE(read) << error;
    // A start of 2, a rate of 2 and 4 samples, turned back into frame numbers.
    EXPECT_EQ(contents.frames, (std::vector<std::int32_t>{2, 4, 6, 8}));

    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"preview", path("t"), "-o", path("t.png")},
          std::vector<std::string>{"to-pc2", path("t"), "-o", path("t.pc2")},
          std::vector<std::string>{"to-obj", path("t"), "-o", path("t.#.obj")}}) {
        const RunResult none = mcf(words);
        EXPECT_EQ(none.exitCode, 1) << words[0];
        EXPECT_TRUE(contains(none.err, "no frame files " + path("t") + ".F.mcf found; give --frames A-B")) << none.err;
    }
}

// Covers limits found on disk, limits given, limits that cross, and a first frame below 0. A limit
// taken from disk is named as such in the message, while a given one is not.
TEST_F(McfSequence, SampleTakesItsRangeFromDiskAndSaysWhenItClamps)
{
    for (int f = 1; f <= 48; ++f)
        writeFrame("s." + std::to_string(f) + ".mcf", twoQuads(f));
    for (int f = -2; f <= 2; ++f)
        writeFrame("p." + std::to_string(f) + ".mcf", twoQuads(f));
    // read is what standard output must report after clamping. In the crossed case frame 3 is
    // first raised to --min 10 and then lowered to --max 6, so 6 is read, below the minimum.
    const struct {
        const char* prefix;
        std::vector<std::string> extra;
        const char* read;
        const char* notice;  // "" for none
    } cases[] = {
        {"s", {"--frame", "30"}, "sample frame 30:", ""},
        {"s",
         {"--frame", "60"},
         "sample frame 48:",
         "frame 60 is above --max 48 (the last frame on disk): clamped to 48"},
        {"s",
         {"--frame", "-2"},
         "sample frame 1:",
         "frame -2 is below --min 1 (the first frame on disk): clamped to 1"},
        {"s", {"--frame", "30", "--max", "24"}, "sample frame 24:", "frame 30 is above --max 24: clamped to 24"},
        {"s",
         {"--frame", "3", "--min", "10", "--max", "6"},
         "sample frame 6:",
         "frame 3 is clamped to 6: --max 6 is below --min 10, and the node clamps to --min, then to --max"},
        // The node's minFrame holds nothing below 0.
        {"p",
         {"--frame", "1"},
         "sample frame 1:",
         "--min -2 (the first frame on disk) is below 0, the least the node's minFrame holds: taken as 0"},
        {"p", {"--frame", "-1", "--min", "-5"}, "sample frame 0:", "frame -1 is below --min 0: clamped to 0"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"sample", path(c.prefix)};
        words.insert(words.end(), c.extra.begin(), c.extra.end());
        const RunResult result = mcf(words);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(contains(result.out, c.read)) << result.out;
        if (*c.notice == 0) {
            // A frame inside the limits must produce no message at all, so the whole of standard
            // error is compared here and not searched.
            EXPECT_EQ(result.err, "") << c.read;
        } else {
            EXPECT_TRUE(contains(result.err, c.notice)) << result.err;
        }
    }
}

// Compares a blended frame byte by byte with a file built by hand, and a frame that needs no blend
// with its input. The UVs of the second input are shifted, so mixing them into the blend would
// show.
TEST_F(McfSequence, RetimeWritesTheBlendOfTheFirstFramesTopologyAndUvs)
{
    writeFrame("in.1.mcf", twoQuads(0.0));
    CacheFrame second = twoQuads(1.0);
    for (float& u : second.uValues)
        u += 0.5f;  // must not reach the output
    writeFrame("in.2.mcf", second);

    // One input interval at a quarter of the speed takes four output steps, hence five frames, 1
    // to 5.
    const RunResult result = mcf({"retime", path("in"), "-o", path("out"), "--speed", "0.25"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "5 frames written, 1..5")) << result.out;
    // Frame 4 samples t = 1.75: frame 1's points moved 3/4 of the way to
    // frame 2's (z goes from 0 to column + 1), frame 1's topology and UVs.
    Bytes expected;
    // The header counts 2 polygons, 6 points, 8 face vertices and 6 UVs, followed by the size of
    // each polygon. After it come the pairs of vertex and UV id, then the points, then the UVs.
    expected.i32(2).i32(6).i32(8).i32(6).i32(4).i32(4);
    for (int id : {0, 1, 4, 3, 1, 2, 5, 4})
        expected.i32(id).i32(id);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            expected.f64(column).f64(row).f64(0.75 * (column + 1));
    }
    for (int row = 0; row < 2; ++row) {
        // The UVs are computed in float and widened to double when written, as in the mesh itself.
        // Written with 0.1 in double, the last digits would differ and the byte comparison would
        // fail.
        for (int column = 0; column < 3; ++column)
            expected.f64(0.5f * column).f64(row + 0.1f);
    }
    EXPECT_EQ(readFile("out.4.mcf"), expected.data());
    // Frame 5 samples t = 1 + 4 * 0.25 = 2, a stored frame. It equals the second input in full,
    // shifted UVs included, because nothing is blended there.
    EXPECT_EQ(readFile("out.5.mcf"), readFile("in.2.mcf"));

    // With --json standard output is the plan alone, the files written too.
    const RunResult json = mcf({"retime", path("in"), "-o", path("json"), "--json", "--offset", "-1"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
    // An offset of -1 moves input 1..2 to output 0..1, so json.0 is the first input unchanged.
    EXPECT_EQ(readFile("json.0.mcf"), readFile("in.1.mcf"));
}

// Frames 1 to 21 are 4 apart and 24 is off that step. PC2 describes its frames by a start and a
// rate and cannot hold that last one, and retime needs every frame of its input, so it refuses the
// evenly stepped range 5-13 as well.
TEST_F(McfSequence, AStepCapturesFramesAreRefusedWhereEvenSpacingOrEveryFrameIsNeeded)
{
    for (int f : {1, 5, 9, 13, 17, 21, 24})
        writeFrame("d." + std::to_string(f) + ".mcf", twoQuads(f));
    const struct {
        std::vector<std::string> words;
        std::string reason;
    } cases[] = {
        {{"to-pc2", path("d"), "-o", path("d.pc2")},
         path("d") + ": frames are stored every 4 frames but the last, 24, is off that step (PC2 holds evenly "
                     "spaced samples): give --frames 1-21 --step 4"},
        {{"retime", path("d"), "-o", path("out")},
         path("d") + ": frames are stored every 4 frames (1..21 every 4 and 24), and retime needs every frame of "
                     "its input frames 1..24"},
        {{"retime", path("d"), "--frames", "5-13", "-o", path("out")},
         path("d") + ": frames are stored every 4 frames (5..13 every 4), and retime needs every frame of its "
                     "input frames 5..13"},
    };
    for (const auto& c : cases) {
        const RunResult result = mcf(c.words);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_TRUE(contains(result.err, c.reason)) << result.err;
    }
    // Both commands must refuse before they create an output file, and not stop halfway through.
    EXPECT_FALSE(exists("d.pc2"));
    EXPECT_FALSE(exists("out.1.mcf"));
    // What the refusal offers does the job.
    const RunResult even = mcf({"to-pc2", path("d"), "--frames", "1-21", "--step", "4", "-o", path("d.pc2")});
    EXPECT_EQ(even.exitCode, 0) << even.err;
}

TEST_F(McfSequence, RetimeRefusesBeforeWritingAnything)
{
    // Frame 3 is missing, so the runs over the whole range fail and those with --frames 1-2 reach
    // the later tests of the arguments.
    for (int f : {1, 2, 4})
        writeFrame("in." + std::to_string(f) + ".mcf", twoQuads(f));
    // Four frames spanning all of int32: refused from the stored frames,
    // without a walk over four billion names.
    for (const char* f : {"-2147483648", "0", "1", "2147483647"})
        writeFrame(std::string("wide.") + f + ".mcf", twoQuads(1));
    const struct {
        std::vector<std::string> words;
        // 1 is expected where the stored files do not allow the run, 2 where the command line is
        // wrong. Writing onto an input counts as the latter: offset 1 turns input frames 1-2 into
        // output 2-3, and in.2.mcf is read as well.
        int exitCode;
        std::string reason;
    } cases[] = {
        {{"retime", path("in"), "-o", path("out")}, 1, path("in.3.mcf") + ": missing, inside the input frames 1..4"},
        {{"retime", path("in"), "--frames", "1-2", "-o", path("in"), "--offset", "1"},
         2,
         "refusing to write '" + path("in.2.mcf") + "': it is also an input"},
        {{"retime", path("in"), "--frames", "1-2", "-o", path("out"), "--speed", "0"}, 2, "--speed expects"},
        {{"retime", path("in"), "--frames", "1-2", "-o", path("out"), "--after", "wrap"}, 2, "--after expects"},
        {{"retime", path("none"), "-o", path("out")}, 1, "no frame files"},
        {{"retime", path("wide"), "-o", path("out")},
         1,
         path("wide.-2147483647.mcf") +
             ": missing, inside the input frames -2147483648..2147483647 (and 4294967291 more)"},
    };
    // In the wide case the range spans 2^32 = 4294967296 frames. Four exist and one missing frame
    // is named, which leaves 4294967291 more.
    for (const auto& c : cases) {
        const RunResult result = mcf(c.words);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.reason << "\n" << result.err;
        EXPECT_TRUE(contains(result.err, c.reason)) << result.err;
    }
    const std::vector<std::string> inputs = {"in.1.mcf",   "in.2.mcf",   "in.4.mcf",           "wide.-2147483648.mcf",
                                             "wide.0.mcf", "wide.1.mcf", "wide.2147483647.mcf"};
    // One listing after all the refusals. A single output file from one of them would show up
    // here.
    EXPECT_EQ(listing(), inputs);

    // A dry run prints the plan and writes nothing; --json prints it for scripts.
    const RunResult dry = mcf({"retime", path("in"), "--frames", "1-2", "-o", path("out"), "--speed", "0.5",
                               "--out-frames", "0-4", "--before", "none", "--after", "loop", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    // At half speed frame 0 samples t = 0.5, before the input, and is not written. Frame 2 samples
    // 1.5, halfway between 1 and 2. Frame 4 samples 2.5, where the loop blends the last input
    // frame into the first.
    EXPECT_EQ(dry.out, "0: not written\n1 <- 1\n2 <- 1, 2 weight 0.5\n3 <- 2\n4 <- 2, 1 weight 0.5\n");
    const RunResult json =
        mcf({"retime", path("in"), "--frames", "1-2", "-o", path("out"), "--speed", "0.5", "--dry-run", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_TRUE(contains(json.out, "\"format\": \"mcf-retime/1\"")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"input\": [1, 2],\n      \"weight\": 0.5")) << json.out;
    // Neither dry run may add a file, with or without --json.
    EXPECT_EQ(listing(), inputs);
}

}  // namespace
}  // namespace mcftest
