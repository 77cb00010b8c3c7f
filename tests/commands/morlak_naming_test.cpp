// Which file morlak writes: the folder, the name, the frame number, and which
// of the selected objects it takes.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshcache/cache_frame.h"
#include "morlak_scene.h"

namespace morlaktest {
namespace {

using Strings = std::vector<std::string>;

// The ASSERT in makeBall and makeFolder returns only from that helper, so a failed setup is
// recorded but the body of the calling test goes on.
class MorlakNaming : public MorlakScene {
protected:
    void makeBall() { ASSERT_TRUE(mel("polyCube -n ball;")); }
    void makeFolder(const std::string& name) { ASSERT_TRUE(std::filesystem::create_directories(path(name))); }
    // The success line for a file, as the user sees it.
    static std::string written(const std::string& file) { return "morlak writes " + file; }
};

TEST_F(MorlakNaming, DefaultFolderIsWorkspaceDataWithDoubledSlash)
{
    makeBall();
    ASSERT_TRUE(mel("currentTime 12;"));
    ASSERT_TRUE(morlak());
    // The path is spelt out here instead of taken from defaultFile, so this test also pins the
    // form that helper builds for the other tests.
    const std::string file = workspace() + "/data//ballShape.12.mcf";
    EXPECT_EQ(infos(), Strings{written(file)});
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(fileExists(file));
    EXPECT_EQ(folderEntries(path("data")), Strings{"ballShape.12.mcf"});
}

TEST_F(MorlakNaming, FrameIsCurrentTimeTruncatedTowardZero)
{
    struct Case {
        const char* time;
        int frame;
    };
    // The fractions tell truncation from its neighbours: rounding would make 12.75 frame 13, and
    // floor would make -0.5 frame -1 and -1.5 frame -2.
    const Case cases[] = {{"12.0", 12}, {"12.75", 12}, {"-0.5", 0}, {"-1.5", -1}, {"0", 0}, {"-12.75", -12}};
    makeBall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        clearMessages();
        ASSERT_TRUE(mel(std::string("currentTime ") + c.time + ";"));
        ASSERT_TRUE(morlak());
        EXPECT_EQ(infos(), Strings{written(defaultFile("ballShape", c.frame))});
        EXPECT_TRUE(fileExists(defaultFile("ballShape", c.frame)));
    }
    // Six cases leave four files, since 12.0 and 12.75 share frame 12 and -0.5 and 0 share frame
    // 0. The list is in character order: '-' sorts before the digits, and the '.' after "-1"
    // before the '2' of "-12".
    EXPECT_EQ(folderEntries(path("data")),
              (Strings{"ballShape.-1.mcf", "ballShape.-12.mcf", "ballShape.0.mcf", "ballShape.12.mcf"}));
}

TEST_F(MorlakNaming, PathFlagFolderIsUsedUnchanged)
{
    struct Case {
        const char* flag;
        const char* folder;  // below the workspace
        const char* file;    // below the workspace
    };
    // The folder is joined with one more slash and not tidied up, so "/out/" gives
    // "/out//ballShape.3.mcf". Both spellings name the same file on disk, which is why the folder
    // ends up with a single entry.
    const Case cases[] = {
        {"-p", "/out", "/out/ballShape.3.mcf"},
        {"-path", "/out/", "/out//ballShape.3.mcf"},
    };
    makeBall();
    makeFolder("out");
    ASSERT_TRUE(mel("currentTime 3;"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        clearMessages();
        ASSERT_TRUE(morlak(std::string(c.flag) + " \"" + workspace() + c.folder + "\""));
        EXPECT_EQ(infos(), Strings{written(workspace() + c.file)});
    }
    EXPECT_EQ(folderEntries(path("out")), Strings{"ballShape.3.mcf"});
    EXPECT_TRUE(folderEntries(path("data")).empty());
}

TEST_F(MorlakNaming, NameFlagReplacesTheShapeNameOnly)
{
    makeBall();
    ASSERT_TRUE(morlak("-n shot"));
    EXPECT_EQ(infos(), Strings{written(defaultFile("shot", 1))});
    // Still the selected cube that is written.
    const meshcache::CacheFrame frame = readFrame(defaultFile("shot", 1));
    // Six faces and eight corners identify the cube, so "shot" renamed the output and did not pick
    // another object.
    EXPECT_EQ(frame.polygonCounts.size(), 6u);
    EXPECT_EQ(frame.points.size(), 8u);

    clearMessages();
    ASSERT_TRUE(mel("select -cl;"));
    // The command returns success even with nothing selected, so only the error line and the
    // unchanged folder show that no file was written.
    ASSERT_TRUE(morlak("-name other"));
    EXPECT_EQ(errors(), Strings{"Nothing is selected!"});
    EXPECT_EQ(folderEntries(path("data")), Strings{"shot.1.mcf"});
}

TEST_F(MorlakNaming, ShapeOrItsTransformIsWrittenUnderTheShapeName)
{
    makeBall();
    for (const char* selected : {"ball", "ballShape"}) {
        SCOPED_TRACE(selected);
        clearMessages();
        ASSERT_TRUE(mel(std::string("select -r ") + selected + ";"));
        ASSERT_TRUE(morlak());
        EXPECT_EQ(infos(), Strings{written(defaultFile("ballShape", 1))});
    }
    EXPECT_EQ(folderEntries(path("data")), Strings{"ballShape.1.mcf"});
}

// A deformed mesh's transform also holds its original shape, an
// intermediate object: the transform stands for the other one, wherever the
// original sits among its children. A shape selected itself is written as
// it is, the original too.
TEST_F(MorlakNaming, ADeformedMeshsTransformStandsForTheShapeThatIsNotIntermediate)
{
    ASSERT_TRUE(mel("polyCube -n ball; createNode mesh -n ballShapeOrig -p ball;"
                    "setAttr ballShapeOrig.intermediateObject 1;"
                    "createNode transform -n early; createNode mesh -n earlyOrig -p early;"
                    "setAttr earlyOrig.intermediateObject 1; createNode mesh -n earlyShape -p early;"
                    "createNode camera -n mark -p early;"));
    struct Case {
        const char* selected;
        const char* shape;
        std::size_t points;
    };
    const Case cases[] = {
        {"ball", "ballShape", 8},
        {"ballShape", "ballShape", 8},
        {"ballShapeOrig", "ballShapeOrig", 0},
        {"early", "earlyShape", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        clearMessages();
        ASSERT_TRUE(mel(std::string("select -r ") + c.selected + ";"));
        ASSERT_TRUE(morlak());
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(infos(), Strings{written(defaultFile(c.shape, 1))});
        EXPECT_EQ(readFrame(defaultFile(c.shape, 1)).points.size(), c.points);
    }
}

TEST_F(MorlakNaming, OnlyTheFirstSelectedObjectIsWritten)
{
    // The two shapes are told apart by their point counts: 8 corners for the cube, 4 x 4 = 16
    // control points for the default plane.
    ASSERT_TRUE(mel("polyCube -n box; nurbsPlane -n sheet;"));
    ASSERT_TRUE(mel("select -r box sheet;"));
    ASSERT_TRUE(morlak());
    EXPECT_EQ(folderEntries(path("data")), Strings{"boxShape.1.mcf"});
    EXPECT_EQ(readFrame(defaultFile("boxShape", 1)).points.size(), 8u);

    ASSERT_TRUE(mel("select -r sheet box;"));
    ASSERT_TRUE(morlak());
    // boxShape.1.mcf is left from the first run; the second adds only the sheet, although the box
    // is selected too.
    EXPECT_EQ(folderEntries(path("data")), (Strings{"boxShape.1.mcf", "sheetShape.1.mcf"}));
    EXPECT_EQ(readFrame(defaultFile("sheetShape", 1)).points.size(), 16u);
}

// Nothing in the names is bounded by a fixed buffer: a path and a message
// of hundreds of characters come out whole. Windows itself refuses paths of
// MAX_PATH (260) and more, the temporary file's longer name included, so
// there the path stays below that.
TEST_F(MorlakNaming, LongFoldersAndNamesAreNotCutShort)
{
#ifdef _WIN32
    const std::size_t pathLength = 200;
    const int levels = 0;
#else
    const std::size_t pathLength = 700;
    const int levels = 3;
#endif
    std::string folder = workspace();
    for (int level = 0; level < levels; ++level) {
        // Each level adds 121 characters, a slash and 120 equal letters, so three levels add 363
        // while no single folder name grows past 120.
        folder += "/" + std::string(120, static_cast<char>('a' + level));
    }
    // The return value is not asserted, because with zero levels the folder already exists and
    // create_directories returns false.
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    const std::string frameSuffix = ".-123456.mcf";
    // This must hold before the subtraction below: the sizes are unsigned, and a folder that is
    // too long would wrap round to a huge name length.
    ASSERT_LT(folder.size() + 1 + frameSuffix.size(), pathLength);
    // With a workspace path of 40 characters and three levels, 700 - 403 - 1 - 12 leaves 284,
    // capped at 200; with no levels and a limit of 200, 200 - 40 - 1 - 12 leaves 147.
    const std::size_t nameLength = std::min<std::size_t>(200, pathLength - folder.size() - 1 - frameSuffix.size());
    const std::string name(nameLength, 'n');
    makeBall();
    ASSERT_TRUE(mel("currentTime -123456;"));
    ASSERT_TRUE(morlak("-p \"" + folder + "\" -n " + name));
    const std::string file = folder + "/" + name + frameSuffix;
    EXPECT_GT(file.size(), 128u + 50u);
    EXPECT_EQ(infos(), Strings{written(file)});
    EXPECT_TRUE(fileExists(file));
}

}  // namespace
}  // namespace morlaktest
