// Each item of the "Mesh Cache" menu chosen in a session, its dialogs
// answered from the queue: the files it writes, the nodes it makes, and how
// it ends when the user cancels or types something unusable. Paths come
// from a folder whose name would break any MEL pasted together from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meshcache/cache_frame.h"
#include "openmaya/session.h"
#include "plugin_test_support.h"

namespace {

using host::MessageKind;
using plugintest::pathExists;
using plugintest::messagesWith;

class MenuItems : public plugintest::PluginSession {
protected:
    // A selected unit cube whose centre sits at x = 10 in the world.
    void makeSelectedCube()
    {
        ASSERT_TRUE(mel("polyCube; move 10 0 0 pCube1; select -replace pCube1;"));
    }
    std::string frameFile(const std::string& folder, int frame) const
    {
        return folder + "/pCubeShape1." + std::to_string(frame) + ".mcf";
    }
    // The frames of pCubeShape1 present in `folder` among `low`..`high`.
    std::vector<int> framesIn(const std::string& folder, int low, int high) const
    {
        std::vector<int> frames;
        for (int frame = low; frame <= high; ++frame) {
            if (pathExists(frameFile(folder, frame))) frames.push_back(frame);
        }
        return frames;
    }
    bool progressWindowShown() const { return host::interpreter().uiExists("progressWindow"); }
    std::vector<std::string> errors() const { return hosttest::messages(MessageKind::Error); }
};

double meanX(const meshcache::CacheFrame& frame)
{
    double sum = 0;
    for (const meshcache::CachePoint& point : frame.points) sum += point.x;
    return frame.points.empty() ? 0 : sum / static_cast<double>(frame.points.size());
}

TEST_F(MenuItems, CacheCurrentFrameWritesTheSelectionIntoTheWorkspace)
{
    makeSelectedCube();
    ASSERT_TRUE(mel("currentTime 5"));
    ASSERT_TRUE(runMenuItem("meshCacheCaptureFrameItem"));
    const meshcache::CacheFrame frame = plugintest::readFrame(frameFile(dataFolder, 5));
    EXPECT_EQ(frame.points.size(), 8u);
    EXPECT_EQ(frame.polygonCounts.size(), 6u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(MenuItems, CacheFrameRangeWritesEveryStepIntoAnAwkwardFolderInWorldSpace)
{
    const std::string folder = plugintest::makeAwkwardFolder(workspace);
    makeSelectedCube();
    ASSERT_TRUE(mel("currentTime 13.5"));
    answer({"2", "6", "2", folder, "World Space"});
    ASSERT_TRUE(runMenuItem("meshCacheCaptureRangeItem"));

    EXPECT_EQ(framesIn(folder, 0, 8), (std::vector<int>{2, 4, 6}));
    EXPECT_NEAR(meanX(plugintest::readFrame(frameFile(folder, 4))), 10.0, 1e-9);
    // The folder reached morlak whole: it says so for each frame, and
    // nothing of the name was run as MEL.
    EXPECT_EQ(messagesWith(MessageKind::Info, "morlak writes " + folder + "/pCubeShape1.").size(), 3u);
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(melString("currentTime -query"), "13.5");
    EXPECT_FALSE(progressWindowShown());
    EXPECT_TRUE(host::interpreter().dialogAnswers.empty());
}

TEST_F(MenuItems, CacheFrameRangeOffersThePlaybackRangeTheDataFolderAndObjectSpace)
{
    makeSelectedCube();
    ASSERT_TRUE(mel("playbackOptions -minTime 3 -maxTime 5"));
    answer({"!ok", "!ok", "!ok", "!ok", "!ok"});
    ASSERT_TRUE(runMenuItem("meshCacheCaptureRangeItem"));

    EXPECT_EQ(framesIn(dataFolder, 0, 8), (std::vector<int>{3, 4, 5}));
    EXPECT_NEAR(meanX(plugintest::readFrame(frameFile(dataFolder, 3))), 0.0, 1e-9);
    const std::vector<mel::UiEntry> shown = dialogsShown();
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[3].flags.at("text"), dataFolder);
    EXPECT_EQ(shown[4].flags.at("result"), "Object Space");
}

TEST_F(MenuItems, CacheFrameRangeEndsCleanlyHoweverItStops)
{
    struct Case {
        const char* name;
        std::vector<std::string> answers;  // "FOLDER" stands for a new empty folder
        std::vector<int> written;
        MessageKind kind;
        const char* message;  // "" when nothing is said
    };
    const Case cases[] = {
        {"cancelled between frames", {"1", "10", "1", "FOLDER", "Object Space", "!cancel"}, {1}, MessageKind::Warning,
         "cancelled; 1 of 10 frames written"},
        {"folder missing", {"1", "3", "1", "FOLDER/missing", "Object Space"}, {}, MessageKind::Error,
         "stopped at frame 1; 0 of 3 frames written"},
        {"cancelled at a prompt", {"1", "!cancel"}, {}, MessageKind::Error, ""},
        {"cancelled at the space", {"1", "3", "1", "FOLDER", "Cancel"}, {}, MessageKind::Error, ""},
        {"not a number", {"1", "x2"}, {}, MessageKind::Error, "\"x2\" is not a whole number"},
        {"too long a number", {"12345678901"}, {}, MessageKind::Error, "\"12345678901\" is not a whole number"},
        {"range backwards", {"5", "3", "1"}, {}, MessageKind::Error, "the last frame (3) comes before the first (5)"},
        {"step zero", {"1", "3", "0"}, {}, MessageKind::Error, "the step must be 1 or more, not 0"},
        {"no folder", {"1", "3", "1", " "}, {}, MessageKind::Error, "give a folder to write the frames into"},
    };
    makeSelectedCube();
    for (const Case& c : cases) {
        host::messageLog().clear();
        const std::string folder = hosttest::makeTempFolder();
        std::vector<std::string> answers = c.answers;
        for (std::string& text : answers) {
            if (text.compare(0, 6, "FOLDER") == 0) text = folder + text.substr(6);
        }
        ASSERT_TRUE(mel("currentTime 7"));
        answer(answers);
        const bool ran = runMenuItem("meshCacheCaptureRangeItem");

        EXPECT_EQ(framesIn(folder, 0, 12), c.written) << c.name;
        EXPECT_EQ(ran, c.kind != MessageKind::Error || *c.message == '\0') << c.name;
        if (*c.message) {
            EXPECT_EQ(messagesWith(c.kind, c.message).size(), 1u) << c.name;
        } else {
            EXPECT_TRUE(errors().empty()) << c.name;
        }
        EXPECT_EQ(melString("currentTime -query"), "7") << c.name;
        EXPECT_FALSE(progressWindowShown()) << c.name;
        EXPECT_TRUE(host::interpreter().dialogAnswers.empty()) << c.name;
        host::interpreter().dialogAnswers.clear();
    }
}

TEST_F(MenuItems, CacheFrameRangeWantsASelection)
{
    answer({"1"});
    EXPECT_FALSE(runMenuItem("meshCacheCaptureRangeItem"));
    EXPECT_EQ(messagesWith(MessageKind::Error, "select a mesh or a NURBS surface first").size(), 1u);
    EXPECT_TRUE(dialogsShown().empty());
}

TEST_F(MenuItems, CreatePlaybackNodePlaysACapturedCacheOnANewSelectedShape)
{
    const std::string folder = plugintest::makeAwkwardFolder(workspace);
    makeSelectedCube();
    answer({"2", "6", "2", folder, "World Space"});
    ASSERT_TRUE(runMenuItem("meshCacheCaptureRangeItem"));
    ASSERT_TRUE(mel("delete pCube1"));

    const std::size_t before = dialogsShown().size();
    answer({frameFile(folder, 2), "!ok", "6", "!ok"});
    ASSERT_TRUE(runMenuItem("meshCacheCreatePlaybackItem"));
    EXPECT_TRUE(errors().empty()) << errors().front();

    // The file dialog, then the range with its defaults.
    const std::vector<mel::UiEntry> shown = dialogsShown();
    ASSERT_EQ(shown.size(), before + 4);
    EXPECT_EQ(shown[before + 1].flags.at("text"), "2");   // the frame chosen
    EXPECT_EQ(shown[before + 2].flags.at("text"), "24");  // the end of the playback range
    EXPECT_EQ(shown[before + 3].flags.at("text"), "1");

    const std::string node = melString("stringArrayToString(`ls -type meshCacheNode`, \" \")");
    ASSERT_EQ(node, "meshCacheNode1");
    EXPECT_EQ(melString("getAttr meshCacheNode1.cachePath"), folder + "/pCubeShape1");
    EXPECT_EQ(melString("getAttr meshCacheNode1.minFrame"), "2");
    EXPECT_EQ(melString("getAttr meshCacheNode1.maxFrame"), "6");
    EXPECT_EQ(melString("getAttr meshCacheNode1.frameStep"), "1");

    const std::string shape = melString("stringArrayToString(`ls -selection`, \" \")");
    ASSERT_EQ(melString("nodeType " + shape), "mesh");
    ASSERT_TRUE(mel("currentTime 4"));
    EXPECT_EQ(melString("getAttr meshCacheNode1.frame"), "4");
    EXPECT_EQ(melString("polyEvaluate -vertex " + shape), "8");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(MenuItems, CreatePlaybackNodeTakesThePrefixAndFrameFromTheFileName)
{
    struct Case {
        std::string file;
        std::vector<std::string> range;  // answers to the three prompts
        const char* offered;             // the first frame the prompt offers
        std::string prefix;              // "" when refused
        const char* firstFrame;
        const char* error;
    };
    const std::string folder = plugintest::makeAwkwardFolder(workspace);
    const std::vector<std::string> defaults = {"!ok", "!ok", "!ok"};
    const Case cases[] = {
        {folder + "/shot.pieces.12.mcf", defaults, "12", folder + "/shot.pieces", "12", ""},
        {folder + "/b.-3.mcf", defaults, "-3", "", "", "the first frame must be 0 or more, not -3"},
        {folder + "/b.-3.mcf", {"0", "!ok", "!ok"}, "-3", folder + "/b", "0", ""},
        {folder + "/b.mcf", {}, "", "", "", "is not a frame of a mesh cache"},
        {folder + "/b.3.obj", {}, "", "", "", "is not a frame of a mesh cache"},
        {folder + "/.3.mcf", {}, "", "", "", "is not a frame of a mesh cache"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mel("file -new -f"));
        host::messageLog().clear();
        const std::size_t before = dialogsShown().size();
        answer({c.file});
        answer(c.range);
        const bool ran = runMenuItem("meshCacheCreatePlaybackItem");
        const std::vector<mel::UiEntry> shown = dialogsShown();
        if (!c.range.empty()) {
            ASSERT_GT(shown.size(), before + 1) << c.file;
            EXPECT_EQ(shown[before + 1].flags.at("text"), c.offered) << c.file;
        }
        const std::string nodes = melString("stringArrayToString(`ls -type meshCacheNode -type mesh`, \" \")");
        if (c.prefix.empty()) {
            EXPECT_FALSE(ran) << c.file;
            EXPECT_EQ(messagesWith(MessageKind::Error, c.error).size(), 1u) << c.file;
            EXPECT_EQ(nodes, "") << c.file;
        } else {
            ASSERT_TRUE(ran) << c.file;
            EXPECT_EQ(nodes, "meshCacheNode1 polySurfaceShape1") << c.file;
            EXPECT_EQ(melString("getAttr meshCacheNode1.cachePath"), c.prefix);
            EXPECT_EQ(melString("getAttr meshCacheNode1.minFrame"), c.firstFrame);
        }
        host::interpreter().dialogAnswers.clear();
    }

    // Cancelled at the file dialog or at a prompt: nothing is made.
    for (const std::vector<std::string>& answers :
         {std::vector<std::string>{"!cancel"}, std::vector<std::string>{folder + "/b.1.mcf", "1", "!cancel"}}) {
        ASSERT_TRUE(mel("file -new -f"));
        host::messageLog().clear();
        answer(answers);
        EXPECT_TRUE(runMenuItem("meshCacheCreatePlaybackItem"));
        EXPECT_EQ(melString("stringArrayToString(`ls -type meshCacheNode -type mesh`, \" \")"), "");
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(MenuItems, ConvertObjFileWritesWhereTheSaveDialogSays)
{
    const std::string folder = plugintest::makeAwkwardFolder(workspace);
    const std::string obj = folder + "/tri.obj";
    hosttest::writeFile(obj, "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");

    struct Case {
        std::string saveAs;
        std::string written;  // "" when nothing is
    };
    const Case cases[] = {
        {folder + "/converted", folder + "/converted.mcf"},
        {folder + "/kept.mcf", folder + "/kept.mcf"},
        {"!cancel", ""},
    };
    for (const Case& c : cases) {
        host::messageLog().clear();
        const std::size_t before = dialogsShown().size();
        answer({obj, c.saveAs});
        EXPECT_TRUE(runMenuItem("meshCacheConvertObjItem")) << c.saveAs;
        EXPECT_TRUE(errors().empty()) << c.saveAs;
        const std::vector<mel::UiEntry> shown = dialogsShown();
        ASSERT_EQ(shown.size(), before + 2);
        EXPECT_EQ(shown[before + 1].flags.at("startingDirectory"), folder);
        if (!c.written.empty()) {
            const meshcache::CacheFrame frame = plugintest::readFrame(c.written);
            EXPECT_EQ(frame.points.size(), 3u) << c.saveAs;
            EXPECT_EQ(messagesWith(MessageKind::Info, "obj2mcf writes " + c.written).size(), 1u) << c.saveAs;
        } else {
            EXPECT_TRUE(messagesWith(MessageKind::Info, "obj2mcf writes").empty());
        }
    }
    EXPECT_FALSE(pathExists(folder + "/kept.mcf.mcf"));

    // Cancelled at the first dialog: nothing else is asked.
    const std::size_t before = dialogsShown().size();
    answer({"!cancel"});
    EXPECT_TRUE(runMenuItem("meshCacheConvertObjItem"));
    EXPECT_EQ(dialogsShown().size(), before + 1);
}

}  // namespace
