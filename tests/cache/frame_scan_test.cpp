/*
 * Checks how cache files are recognised by name and gathered from a folder. The two name parsers
 * are tried first on bare strings; then scanFrames, which looks for the frames and leftovers of
 * one prefix, and scanFolder, which groups a whole folder by prefix, run on real files. The
 * fixture builds its folder afresh for each of its tests and fills it with near misses, so the
 * expected lists prove what is left out as much as what is found. The last tests hand frame lists
 * straight to storedStep and endsShortOfStep and need no files.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshcache/frame_scan.h"
#include "testsupport/file_contents.h"
#include "testsupport/frame_rule_cases.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::TempFolder;
using testsupport::writeFile;

TEST(FrameScan, OnlyTheExactDecimalSpellingNamesAFrame)
{
    struct Case {
        const char* name;
        bool frame;
        const char* base;
        std::int32_t number;
    };
    // A number has one accepted spelling, so two file names can't stand for the same frame: 007,
    // -0 and +7 are refused, as are values one past either 32-bit limit. The base may be empty
    // (.3.mcf) but its dot may not be left out (7.mcf).
    const Case cases[] = {
        {"ripple.12.mcf", true, "ripple", 12},
        {"ripple.0.mcf", true, "ripple", 0},
        {"ripple.-5.mcf", true, "ripple", -5},
        {"a.b.-2147483648.mcf", true, "a.b", INT32_MIN},
        {"ripple.2147483647.mcf", true, "ripple", INT32_MAX},
        {".3.mcf", true, "", 3},
        {"ripple.2147483648.mcf", false, "", 0},
        {"ripple.-2147483649.mcf", false, "", 0},
        {"ripple.007.mcf", false, "", 0},
        {"ripple.-0.mcf", false, "", 0},
        {"ripple.+7.mcf", false, "", 0},
        {"ripple.7a.mcf", false, "", 0},
        {"ripple.-.mcf", false, "", 0},
        {"ripple..mcf", false, "", 0},
        {"ripple.7.MCF", false, "", 0},
        {"ripple.7.mcf.bak", false, "", 0},
        {"7.mcf", false, "", 0},
        {".ripple.7.mcf.tmpK3x9Qa", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string base = "untouched";
        std::int32_t frame = 99;
        EXPECT_EQ(meshcache::parseFrameFileName(c.name, base, frame), c.frame) << c.name;
        // After a refusal the two outputs are not checked, so callers can't rely on what they
        // hold.
        if (!c.frame)
            continue;
        EXPECT_EQ(base, c.base) << c.name;
        EXPECT_EQ(frame, c.number) << c.name;
    }
}

TEST(FrameScan, TemporaryNamesFollowTheWritersPattern)
{
    const std::string cut(200, 'x');
    struct Case {
        std::string name;
        bool temporary;
        std::string target;
    };
    // The suffix is .tmp and exactly six letters or digits; five, seven or an underscore fail. The
    // target between the leading dot and the suffix must not be empty, but it need not be a frame
    // name.
    const Case cases[] = {
        {".ripple.0001.mcf.tmpK3x9Qa", true, "ripple.0001.mcf"},
        {".a.tmp000000", true, "a"},
        {"." + cut + ".tmpAAAAAA", true, cut},
        {"." + cut + "x.tmpAAAAAA", false, ""},  // the writer keeps at most 200 bytes
        {".ripple.1.mcf.tmpK3x9Q", false, ""},
        {".ripple.1.mcf.tmpK3x9Qab", false, ""},
        {".ripple.1.mcf.tmpK3x9Q_", false, ""},
        {"ripple.1.mcf.tmpK3x9Qa", false, ""},
        {"..tmpK3x9Qa", false, ""},
        {".ripple.1.mcf.TMPK3x9Qa", false, ""},
    };
    for (const Case& c : cases) {
        std::string target = "untouched";
        EXPECT_EQ(meshcache::parseTemporaryFileName(c.name, target), c.temporary) << c.name;
        if (c.temporary) {
            EXPECT_EQ(target, c.target) << c.name;
        }
    }
}

// One folder holding frames of two caches, names that only look like frames,
// and leftovers of interrupted writes, some of them cut to 200 bytes.
class FrameScanFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"B.1.mcf", "B.-5.mcf", "B.10.mcf", "B.-2147483648.mcf", "B.007.mcf", "B.+7.mcf",
                                 "B.4.MCF", "Bx.2.mcf", "B.x.mcf", ".B.1.mcf.tmpK3x9Qa", ".B.10.mcf.tmpzzzzzz",
                                 ".Bx.2.mcf.tmpAAAAAA", ".B.1.mcf.tmpK3x9Q", ".other.obj.tmpabcdef"}) {
            writeFile(folder.path(name), std::string("x"));
        }
        // Folders never count, even under a frame's or a leftover's name.
        std::filesystem::create_directory(folder.path("B.3.mcf"));
        std::filesystem::create_directory(folder.path(".B.3.mcf.tmpDIRDIR"));
        // Two long names that differ by one X: both are cut, and the scan must still tell their
        // bases apart.
        writeFile(folder.path(longCutName(longBase)), std::string("x"));
        writeFile(folder.path(longCutName(longBase + "X")), std::string("x"));
    }

    // What the writer names the leftover of frame 12 of a long base name.
    static std::string longCutName(const std::string& base)
    {
        // With 196 characters of base, ".12.mcf" brings the name to 203, and the cut at 200 leaves
        // the base and ".12."; with the extra X it leaves ".12" alone. The extension is lost
        // either way, so a scan has to match on what remains.
        return "." + (base + ".12.mcf").substr(0, 200) + ".tmpQQQQQQ";
    }

    TempFolder folder;
    const std::string longBase = std::string(196, 'L');
};

TEST_F(FrameScanFolder, FindsThePrefixsFramesAndLeftovers)
{
    const meshcache::FrameScan scan = meshcache::scanFrames(folder.path("B"));
    ASSERT_TRUE(scan.listed) << scan.error;
    // The frames come in ascending order. Frame 2 belongs to the base Bx, which merely starts with
    // B.
    EXPECT_EQ(scan.frames, (std::vector<std::int32_t>{INT32_MIN, -5, 1, 10}));
    EXPECT_EQ(scan.temporaryFiles,
              (std::vector<std::string>{folder.path(".B.1.mcf.tmpK3x9Qa"), folder.path(".B.10.mcf.tmpzzzzzz")}));

    // No frame of this base exists, yet its leftover is found and the one with the added X is not
    // claimed.
    const meshcache::FrameScan cut = meshcache::scanFrames(folder.path(longBase));
    ASSERT_TRUE(cut.listed);
    EXPECT_TRUE(cut.frames.empty());
    EXPECT_EQ(cut.temporaryFiles, std::vector<std::string>{folder.path(longCutName(longBase))});
}

TEST_F(FrameScanFolder, ListsEveryCacheAndEveryLeftoverOfTheFolder)
{
    // A trailing separator must not change the result, not even as a doubled separator inside the
    // prefixes.
    for (const std::string& path : {folder.path(), folder.path() + "/"}) {
        const meshcache::FolderScan scan = meshcache::scanFolder(path);
        ASSERT_TRUE(scan.listed) << scan.error;
        ASSERT_EQ(scan.sequences.size(), 2u);
        EXPECT_EQ(scan.sequences[0].prefix, folder.path("B"));
        EXPECT_EQ(scan.sequences[0].frames, (std::vector<std::int32_t>{INT32_MIN, -5, 1, 10}));
        EXPECT_EQ(scan.sequences[1].prefix, folder.path("Bx"));
        EXPECT_EQ(scan.sequences[1].frames, std::vector<std::int32_t>{2});
        // Three leftovers of B and Bx, the two cut ones, and one that belongs to no cache frame.
        // The five-character suffix and the folder are not among them.
        EXPECT_EQ(scan.temporaryFiles.size(), 6u);
        EXPECT_EQ(scan.temporaryFiles.back(), folder.path(".other.obj.tmpabcdef"));
    }
}

TEST(FrameScan, PrefixEndingInASeparatorHasAnEmptyBaseName)
{
    TempFolder folder;
    writeFile(folder.path(".3.mcf"), std::string("x"));
    writeFile(folder.path("B.4.mcf"), std::string("x"));
    // With nothing after the separator the base is the empty string, not a wildcard, so B.4.mcf is
    // not picked up.
    const meshcache::FrameScan scan = meshcache::scanFrames(folder.path() + "/");
    ASSERT_TRUE(scan.listed);
    EXPECT_EQ(scan.frames, std::vector<std::int32_t>{3});
}

#if !defined(_WIN32)
TEST(FrameScan, ALinkCountsWhenItLeadsToAFile)
{
    TempFolder folder;
    writeFile(folder.path("target"), std::string("x"));
    // A relative link target is resolved from the link's own folder, so "target" is found there
    // and "missing" leads nowhere.
    std::filesystem::create_symlink("target", folder.path("B.1.mcf"));
    std::filesystem::create_symlink("missing", folder.path("B.2.mcf"));
    std::filesystem::create_symlink("target", folder.path(".B.1.mcf.tmpLINKED"));
    const meshcache::FrameScan scan = meshcache::scanFrames(folder.path("B"));
    ASSERT_TRUE(scan.listed);
    EXPECT_EQ(scan.frames, std::vector<std::int32_t>{1});
    // A leftover is a file the writer made; a link is someone else's.
    EXPECT_TRUE(scan.temporaryFiles.empty());
}
#endif

TEST(FrameScan, AFolderThatCannotBeListedIsAnError)
{
    TempFolder folder;
    // One parent folder does not exist, the other is a regular file. Both must report an error,
    // since an empty list alone would look like a cache without frames.
    for (const std::string& prefix : {folder.path("missing/B"), folder.path("file/B")}) {
        writeFile(folder.path("file"), std::string("x"));
        const meshcache::FrameScan scan = meshcache::scanFrames(prefix);
        EXPECT_FALSE(scan.listed) << prefix;
        EXPECT_FALSE(scan.error.empty()) << prefix;
        EXPECT_TRUE(scan.frames.empty());
        const meshcache::FolderScan folderScan = meshcache::scanFolder(prefix);
        EXPECT_FALSE(folderScan.listed) << prefix;
    }
}

TEST(FrameScan, StoredStepFollowsTheSharedTable)
{
    for (const testsupport::StoredStepCase& c : testsupport::frameRuleCases().stored) {
        // The next check takes the table's step, not the computed one, so a wrong storedStep can't
        // make it fail as well.
        EXPECT_EQ(meshcache::storedStep(c.frames), c.step) << c.line;
        EXPECT_EQ(meshcache::endsShortOfStep(c.frames, c.step), c.endsShort) << c.line;
    }
}

// Beyond what the menu's 32-bit integers hold: the step of the widest range.
TEST(FrameScan, StoredStepSpansTheWholeFrameRange)
{
    const std::vector<std::int32_t> frames = {INT32_MIN, 0, INT32_MAX};
    // From INT32_MIN to 0 is 2147483648, one more than a signed 32-bit integer holds, so the step
    // needs a wider type. From 0 to INT32_MAX is one less, which is why the last frame ends short
    // of the step.
    EXPECT_EQ(meshcache::storedStep(frames), 2147483648);
    EXPECT_TRUE(meshcache::endsShortOfStep(frames, 2147483648));
}

}  // namespace
