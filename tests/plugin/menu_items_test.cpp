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
using plugintest::messagesWith;
using plugintest::pathExists;

// `text` as a MEL string literal: MEL expands nothing inside one, so only
// the quote and the backslash need escaping.
std::string melQuoted(const std::string& text)
{
    // Turns a"b\c into "a\"b\\c", with the outer quotes included, so callers paste the result into
    // a script as it is.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

class MenuItems : public plugintest::PluginSession {
protected:
    // A selected unit cube whose centre sits at x = 10 in the world.
    void makeSelectedCube() { ASSERT_TRUE(mel("polyCube; move 10 0 0 pCube1; select -replace pCube1;")); }
    // Frames are named after the shape node, not the transform, so this holds only while the cube
    // is the first one made in the scene.
    std::string frameFile(const std::string& folder, int frame) const
    {
        return folder + "/pCubeShape1." + std::to_string(frame) + ".mcf";
    }
    // The frames of pCubeShape1 present in `folder` among `low`..`high`.
    std::vector<int> framesIn(const std::string& folder, int low, int high) const
    {
        std::vector<int> frames;
        for (int frame = low; frame <= high; ++frame) {
            if (pathExists(frameFile(folder, frame)))
                frames.push_back(frame);
        }
        return frames;
    }
    // Frames of the selected cube written by morlak as `folder`/`name`.F.mcf.
    void captureFrames(const std::string& folder, const std::string& name, const std::vector<int>& frames)
    {
        // The folder is quoted once into a MEL variable that the loop reuses, and the braces keep
        // that variable local to this script.
        std::string script = "{ string $folder = " + melQuoted(folder) + ";";
        for (int frame : frames) {
            // The time is set before morlak runs because morlak is given no frame number: the
            // number in the file name follows the current time. The frames may come in any order,
            // and the scene is left at the last one listed.
            script += " currentTime " + std::to_string(frame) + "; morlak -path $folder -name " + name + ";";
        }
        ASSERT_TRUE(mel(script + " }"));
    }
    bool progressWindowShown() const { return host::interpreter().uiExists("progressWindow"); }
    std::vector<std::string> errors() const { return hosttest::messages(MessageKind::Error); }
};

// Tells the two spaces apart for the cube moved to x = 10: its points average 10 in world space
// and 0 in object space. A frame without points gives 0 instead of dividing by zero.
double meanX(const meshcache::CacheFrame& frame)
{
    double sum = 0;
    for (const meshcache::CachePoint& point : frame.points)
        sum += point.x;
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
    // A time between frames, so that the check at the end also catches a restore that rounds to a
    // whole frame.
    ASSERT_TRUE(mel("currentTime 13.5"));
    // The queue is answered in the order of the prompts: first frame, last frame, step, folder,
    // space.
    answer({"2", "6", "2", folder, "World Space"});
    ASSERT_TRUE(runMenuItem("meshCacheCaptureRangeItem"));

    EXPECT_EQ(framesIn(folder, 0, 8), (std::vector<int>{2, 4, 6}));
    EXPECT_NEAR(meanX(plugintest::readFrame(frameFile(folder, 4))), 10.0, 1e-9);
    // The folder reached morlak whole: it says so for each frame, and
    // nothing of the name was run as MEL.
    EXPECT_EQ(messagesWith(MessageKind::Info, "morlak writes " + folder + "/pCubeShape1.").size(), 3u);
    EXPECT_TRUE(errors().empty()) << errors().front();
    // The capture moves the time through its range and has to put it back where the user had it.
    EXPECT_EQ(melString("currentTime -query"), "13.5");
    EXPECT_FALSE(progressWindowShown());
    // An answer left in the queue would mean that a prompt was skipped.
    EXPECT_TRUE(host::interpreter().dialogAnswers.empty());
}

TEST_F(MenuItems, CacheFrameRangeOffersThePlaybackRangeTheDataFolderAndObjectSpace)
{
    makeSelectedCube();
    ASSERT_TRUE(mel("playbackOptions -minTime 3 -maxTime 5"));
    // Each "!ok" accepts what the prompt offers, so the frames written below come from the offers
    // alone: 3 to 5 from the playback range, at step 1.
    answer({"!ok", "!ok", "!ok", "!ok", "!ok"});
    ASSERT_TRUE(runMenuItem("meshCacheCaptureRangeItem"));

    EXPECT_EQ(framesIn(dataFolder, 0, 8), (std::vector<int>{3, 4, 5}));
    EXPECT_NEAR(meanX(plugintest::readFrame(frameFile(dataFolder, 3))), 0.0, 1e-9);
    const std::vector<mel::UiEntry> shown = dialogsShown();
    ASSERT_GE(shown.size(), 5u);
    // The dialogs are listed in the order shown, so index 3 is the folder prompt and index 4 the
    // choice of space.
    EXPECT_EQ(shown[3].flags.at("text"), dataFolder);
    EXPECT_EQ(shown[4].flags.at("result"), "Object Space");
}

TEST_F(MenuItems, CacheFrameRangeAlsoWritesTheLastFrameWhenTheStepPassesItBy)
{
    struct Case {
        std::vector<std::string> range;  // first, last, step
        std::vector<int> written;
    };
    // From 1 at step 5 the grid reaches 21 and would go on to 26, so 24 is added at the end. From
    // 2 at step 3 it lands on 8 itself, which must not be taken twice. With step 9 the first step
    // already passes 5, leaving the two ends, and a range of one frame writes just that frame.
    const Case cases[] = {
        {{"1", "24", "5"}, {1, 6, 11, 16, 21, 24}},
        {{"2", "8", "3"}, {2, 5, 8}},
        {{"-3", "2", "4"}, {-3, 1, 2}},
        {{"4", "5", "9"}, {4, 5}},
        {{"7", "7", "3"}, {7}},
    };
    makeSelectedCube();
    for (const Case& c : cases) {
        // A new folder for each case, since the cube stays the same and its frames would otherwise
        // mix with those of the case before.
        const std::string folder = hosttest::makeTempFolder();
        std::vector<std::string> answers = c.range;
        answers.insert(answers.end(), {folder, "Object Space"});
        answer(answers);
        ASSERT_TRUE(runMenuItem("meshCacheCaptureRangeItem")) << c.range[2];
        EXPECT_EQ(framesIn(folder, -5, 30), c.written) << c.range[0] << ".." << c.range[1] << " step " << c.range[2];
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(MenuItems, ACaptureOffTheStepPlaysBackOverTheSameRangeAndStep)
{
    const std::string folder = hosttest::makeTempFolder();
    makeSelectedCube();
    answer({"1", "24", "5", folder, "Object Space"});
    ASSERT_TRUE(runMenuItem("meshCacheCaptureRangeItem"));
    // With the captured cube gone, the vertices counted below can come only from the playback
    // node.
    ASSERT_TRUE(mel("delete pCube1"));

    // Frame 11 lies in the middle of the cache. The range and step offered must come from all the
    // frames on disk and not from the one picked.
    answer({frameFile(folder, 11), "!ok", "!ok", "!ok"});
    ASSERT_TRUE(runMenuItem("meshCacheCreatePlaybackItem"));
    EXPECT_EQ(melString("getAttr meshCacheNode1.frameStep"), "5");
    // The menu item leaves the new shape selected, which is how the test learns its name.
    const std::string shape = melString("stringArrayToString(`ls -selection`, \" \")");
    // The cache holds 16, 21 and 24 around here. The times tried fall on stored frames, between
    // them, in the short last gap from 21 to 24, and past the end at 25 and 26; the mesh must keep
    // its 8 vertices at all of them.
    for (int frame = 19; frame <= 26; ++frame) {
        ASSERT_TRUE(mel("currentTime " + std::to_string(frame)));
        EXPECT_EQ(melString("polyEvaluate -vertex " + shape), "8") << frame;
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(MenuItems, CacheFrameRangeEndsCleanlyHoweverItStops)
{
    // With an empty `message` the case expects silence, and `kind` then plays no part in the
    // checks.
    struct Case {
        const char* name;
        std::vector<std::string> answers;  // "FOLDER" stands for a new folder holding a file "plain"
        std::vector<int> written;
        MessageKind kind;
        const char* message;  // "" when nothing is said
    };
    // A "!cancel" after the five prompt answers is taken once the capture is under way, when frame
    // 1 is already written. The total in the warning counts the added last frame: 1 to 4 at step 2
    // is 1, 3 and 4, so 3. The cases that stop at a prompt list no answers beyond it, because
    // leftovers fail the check on the queue.
    const Case cases[] = {
        {"cancelled between frames",
         {"1", "10", "1", "FOLDER", "Object Space", "!cancel"},
         {1},
         MessageKind::Warning,
         "cancelled; 1 of 10 frames written"},
        {"cancelled with a frame off the step to come",
         {"1", "4", "2", "FOLDER", "Object Space", "!cancel"},
         {1},
         MessageKind::Warning,
         "cancelled; 1 of 3 frames written"},
        {"folder is a file",
         {"1", "3", "1", "FOLDER/plain", "Object Space"},
         {},
         MessageKind::Error,
         "nothing captured: the shape of \"pCube1\" is neither a mesh nor a NURBS surface, or no record can be "
         "written into \"FOLDER/plain\""},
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
        hosttest::writeFile(folder + "/plain", "not a folder");
        // Used for the answers and for the expected message, so both name the same folder. It
        // works on its own copy of the text, and text without the placeholder comes back
        // unchanged.
        const auto inFolder = [&folder](std::string text) {
            const std::size_t at = text.find("FOLDER");
            return at == std::string::npos ? text : text.replace(at, 6, folder);
        };
        std::vector<std::string> answers;
        for (const std::string& text : c.answers)
            answers.push_back(inFolder(text));
        // A capture that stopped after frame 1 without restoring the time would leave it at 1, so
        // 7 shows whether it was put back.
        ASSERT_TRUE(mel("currentTime 7"));
        answer(answers);
        const bool ran = runMenuItem("meshCacheCaptureRangeItem");

        EXPECT_EQ(framesIn(folder, 0, 12), c.written) << c.name;
        // Cancelling counts as a normal end, with or without a warning. The menu item fails only
        // where an error message is expected.
        EXPECT_EQ(ran, c.kind != MessageKind::Error || *c.message == '\0') << c.name;
        if (*c.message) {
            EXPECT_EQ(messagesWith(c.kind, inFolder(c.message)).size(), 1u) << c.name;
        } else {
            EXPECT_TRUE(errors().empty()) << c.name;
        }
        EXPECT_EQ(melString("currentTime -query"), "7") << c.name;
        EXPECT_FALSE(progressWindowShown()) << c.name;
        EXPECT_TRUE(host::interpreter().dialogAnswers.empty()) << c.name;
        // The check above does not end the test when it fails, so the queue is emptied here to
        // keep stray answers out of the next case.
        host::interpreter().dialogAnswers.clear();
    }
}

TEST_F(MenuItems, CacheFrameRangeAsksOnceBeforeMakingAMissingFolder)
{
    struct Case {
        const char* pressed;  // the answer to "Create it?"
        bool made;
    };
    const Case cases[] = {{"Create", true}, {"Cancel", false}, {"!cancel", false}};
    makeSelectedCube();
    for (const Case& c : cases) {
        host::messageLog().clear();
        const std::string parent = hosttest::makeTempFolder();
        // Two levels are missing, "shot" and "take 2" inside it, so the capture has to make both,
        // and a refusal must leave neither behind.
        const std::string folder = parent + "/shot/take 2";
        // The list of dialogs grows over the whole session, so each case counts from where it
        // stood before.
        const std::size_t before = dialogsShown().size();
        answer({"1", "3", "1", folder, "Object Space", c.pressed});
        EXPECT_TRUE(runMenuItem("meshCacheCaptureRangeItem")) << c.pressed;

        // Three prompts for the range, the folder, the space, then the one
        // question about the folder (and the progress window when it goes on).
        const std::vector<mel::UiEntry> shown = dialogsShown();
        // First, last, step, folder, space and the question make 6; the progress window is the
        // seventh and appears only when the folder is made.
        ASSERT_EQ(shown.size(), before + (c.made ? 7 : 6)) << c.pressed;
        // The question comes sixth, after the space has been chosen, so it sits 5 places past the
        // start of this case.
        const mel::UiEntry& asked = shown[before + 5];
        EXPECT_EQ(asked.kind, "confirmDialog");
        EXPECT_NE(asked.flags.at("message").find("\"" + folder + "\" does not exist"), std::string::npos)
            << asked.flags.at("message");
        EXPECT_EQ(framesIn(folder, 0, 5), c.made ? (std::vector<int>{1, 2, 3}) : std::vector<int>{}) << c.pressed;
        // Looks at the upper of the two missing levels, which shows that a refusal made nothing at
        // all.
        EXPECT_EQ(pathExists(parent + "/shot"), c.made) << c.pressed;
        EXPECT_TRUE(errors().empty()) << c.pressed;
        EXPECT_TRUE(host::interpreter().dialogAnswers.empty()) << c.pressed;
    }

    // A folder that is there, empty or not, is not asked about.
    for (const char* slash : {"", "/"}) {
        const std::string folder = hosttest::makeTempFolder();
        const std::size_t before = dialogsShown().size();
        // The folder is given with and without a closing slash, and both forms must be recognised
        // as the folder that is there.
        answer({"1", "1", "1", folder + slash, "Object Space"});
        ASSERT_TRUE(runMenuItem("meshCacheCaptureRangeItem"));
        // Five prompts and the progress window, which is shown even for a single frame. A sixth
        // prompt would make it 7.
        EXPECT_EQ(dialogsShown().size(), before + 6) << slash;  // with the progress window
        EXPECT_EQ(dialogsShown().back().kind, "progressWindow");
        EXPECT_EQ(framesIn(folder, 0, 5), std::vector<int>{1}) << slash;
    }
}

TEST_F(MenuItems, CacheFrameRangeWantsASelection)
{
    // An answer is waiting, yet no dialog may take it: the selection is checked before the first
    // prompt, so the user does not fill in a range for nothing.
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
    // Picks the middle frame of 2, 4 and 6 and accepts the three offers as they stand.
    answer({frameFile(folder, 4), "!ok", "!ok", "!ok"});
    ASSERT_TRUE(runMenuItem("meshCacheCreatePlaybackItem"));
    EXPECT_TRUE(errors().empty()) << errors().front();

    // The file dialog, then the range and step as the frames on disk have
    // them, whichever frame was chosen and wherever the scene ends.
    const std::vector<mel::UiEntry> shown = dialogsShown();
    // The file dialog and the prompts for first, last and step. There is no progress window here.
    ASSERT_EQ(shown.size(), before + 4);
    EXPECT_EQ(shown[before + 1].flags.at("text"), "2");
    EXPECT_EQ(shown[before + 2].flags.at("text"), "6");
    EXPECT_EQ(shown[before + 3].flags.at("text"), "2");

    const std::string node = melString("stringArrayToString(`ls -type meshCacheNode`, \" \")");
    ASSERT_EQ(node, "meshCacheNode1");
    // The node stores the path without the frame number and extension, and the awkward folder name
    // must arrive in it unchanged.
    EXPECT_EQ(melString("getAttr meshCacheNode1.cachePath"), folder + "/pCubeShape1");
    EXPECT_EQ(melString("getAttr meshCacheNode1.minFrame"), "2");
    EXPECT_EQ(melString("getAttr meshCacheNode1.maxFrame"), "6");
    EXPECT_EQ(melString("getAttr meshCacheNode1.frameStep"), "2");

    const std::string shape = melString("stringArrayToString(`ls -selection`, \" \")");
    ASSERT_EQ(melString("nodeType " + shape), "mesh");
    EXPECT_EQ(messagesWith(MessageKind::Print, "Create Playback Node: meshCacheNode1 plays \"" + folder +
                                                   "/pCubeShape1\" frames 2 to 6, step 2, on " + shape + ".")
                  .size(),
              1u);
    // Frame 3 has no file, since the cache holds 2, 4 and 6. The node must follow the scene time
    // and still show the cube.
    ASSERT_TRUE(mel("currentTime 3"));
    EXPECT_EQ(melString("getAttr meshCacheNode1.frame"), "3");
    EXPECT_EQ(melString("polyEvaluate -vertex " + shape), "8");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(MenuItems, CreatePlaybackNodeOffersTheRangeAndStepFoundOnDisk)
{
    struct Case {
        std::vector<int> frames;  // of b, captured into the folder
        int chosen;
        std::vector<std::string> offered;  // first, last, step
    };
    // The step offered is the largest one that the frames share: 1, 5, 7 and 9 have gaps of 4, 2
    // and 2, so 2. The last frame may lie off it, as 24 does after 21 at step 5. A single frame
    // has no gap and gets step 1. The first case lists its frames out of order, so they have to be
    // sorted as numbers.
    const Case cases[] = {
        {{1, 2, 3, 48, 47, 4}, 3, {"1", "48", "1"}},
        {{1, 6, 11, 16, 21, 24}, 24, {"1", "24", "5"}},
        {{0, 10}, 10, {"0", "10", "10"}},
        {{7}, 7, {"7", "7", "1"}},
        // The step every frame lies on, not the first gap, which skips frame 7.
        {{1, 5, 7, 9}, 5, {"1", "9", "2"}},
    };
    for (const Case& c : cases) {
        // A new scene makes the names start over, so the node is meshCacheNode1 in each case and
        // the cube is pCube1 again.
        ASSERT_TRUE(mel("file -new -f"));
        makeSelectedCube();
        // A playback range that ends at 100, where none of the caches does, shows that the last
        // frame offered does not come from the scene.
        ASSERT_TRUE(mel("playbackOptions -minTime 1 -maxTime 100"));
        const std::string folder = hosttest::makeTempFolder();
        captureFrames(folder, "b", c.frames);
        // Names the node never reads as a frame of b.
        for (const char* other :
             {"b.007.mcf", "b.-0.mcf", "b.x.mcf", "b.pieces.30.mcf", "bb.60.mcf", "b.70.obj", ".b.80.mcf.tmpK3x9Qa"}) {
            // The files are empty because only their names matter. Taken for frames of b, 60, 70
            // and 80 would push the last frame offered past the 48 of the longest case, and 007
            // would spoil the step of the cache holding just 0 and 10.
            hosttest::writeFile(folder + "/" + other, "");
        }
        const std::size_t before = dialogsShown().size();
        answer({folder + "/b." + std::to_string(c.chosen) + ".mcf", "!ok", "!ok", "!ok"});
        ASSERT_TRUE(runMenuItem("meshCacheCreatePlaybackItem")) << c.offered[1];

        const std::vector<mel::UiEntry> shown = dialogsShown();
        ASSERT_EQ(shown.size(), before + 4);
        const std::vector<std::string> offered = {
            shown[before + 1].flags.at("text"), shown[before + 2].flags.at("text"), shown[before + 3].flags.at("text")};
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(melString("getAttr meshCacheNode1.maxFrame"), c.offered[1]);
        // The message closes with the shape's name, so the text matched stops at "on ".
        EXPECT_EQ(messagesWith(MessageKind::Print,
                               "frames " + c.offered[0] + " to " + c.offered[1] + ", step " + c.offered[2] + ", on ")
                      .size(),
                  1u);
        // Messages are counted per case, so those of this one must not be found again in the next.
        host::messageLog().clear();
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A range and step whose frames are not all on disk still make the node,
// as asked, but say so: every frame it cannot open is an error at playback.
TEST_F(MenuItems, CreatePlaybackNodeWarnsOfFramesItWillNotFind)
{
    struct Case {
        std::vector<int> frames;         // of b, captured into the folder
        std::vector<std::string> range;  // answers to the three prompts
        const char* warning;             // "" when every frame read is there
        const char* firstMissing;
    };
    // The frames read are the grid from the first frame plus the last one. For 1 to 48 at step 1
    // that is 48 frames with 6 on disk, so 42 are missing. Moving the first frame to 0 with step 4
    // gives 0, 4, 8 and 11, of which only 11 exists, because the grid no longer meets 2, 6 and 10.
    // A last frame moved to 12 is itself the missing one.
    const Case cases[] = {
        {{1, 6, 11, 16, 21, 24}, {"!ok", "!ok", "!ok"}, "", ""},
        {{0, 2, 4, 6, 7}, {"!ok", "!ok", "!ok"}, "", ""},
        {{1, 2, 3, 48, 47, 4}, {"!ok", "!ok", "!ok"}, "42 of the 48 frames read from 1 to 48 at step 1", "/b.5.mcf"},
        {{2, 6, 10, 11}, {"0", "!ok", "!ok"}, "3 of the 4 frames read from 0 to 11 at step 4", "/b.0.mcf"},
        {{0, 10}, {"!ok", "!ok", "5"}, "1 of the 3 frames read from 0 to 10 at step 5", "/b.5.mcf"},
        {{0, 10}, {"!ok", "12", "!ok"}, "1 of the 3 frames read from 0 to 12 at step 10", "/b.12.mcf"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mel("file -new -f"));
        makeSelectedCube();
        const std::string folder = hosttest::makeTempFolder();
        captureFrames(folder, "b", c.frames);
        ASSERT_TRUE(mel("delete pCube1"));
        host::messageLog().clear();
        // The chosen file answers the file dialog, and the case's answers queue up behind it for
        // the three prompts.
        answer({folder + "/b." + std::to_string(c.frames.back()) + ".mcf"});
        answer(c.range);
        ASSERT_TRUE(runMenuItem("meshCacheCreatePlaybackItem"));
        // Missing frames do not stop the node from being made; the user is only told of them.
        EXPECT_EQ(melString("stringArrayToString(`ls -type meshCacheNode`, \" \")"), "meshCacheNode1");
        const std::vector<std::string> warnings = hosttest::messages(MessageKind::Warning);
        if (*c.warning) {
            ASSERT_EQ(warnings.size(), 1u) << c.warning;
            // The warning has to give the count and also the path of the first missing file, so
            // that the user knows where to look.
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find(folder + c.firstMissing), std::string::npos) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        }
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

TEST_F(MenuItems, CreatePlaybackNodeRefusesWhatItCannotPlayAndSaysWhy)
{
    struct Case {
        std::string file;                // in the folder, where b holds frames -10, -5, 0 and 5
        std::vector<std::string> range;  // answers to the three prompts
        const char* error;               // "" when it plays
    };
    // The first two cases are refused for a negative start, one offered and one typed. The same
    // cache plays once the user types 0, since it has a frame there. Cache c starts at 3, so its
    // -2 is the user's own and gets the plain message. Cache d starts at -2, hence the offset of 2
    // that brings its first frame to 0. The cases without range answers are refused on the file
    // alone: the last has a proper frame name, but no such cache is in the folder.
    const Case cases[] = {
        {"b.5.mcf",
         {"!ok", "!ok", "!ok"},
         "/b\" starts at frame -10, and a playback node plays frames from 0 on. Capture it again from frame 0 on"},
        {"b.-5.mcf", {"-5", "!ok", "!ok"}, "or play it from frame 0 on"},
        {"b.0.mcf", {"0", "!ok", "!ok"}, ""},
        {"c.3.mcf", {"-2", "!ok", "!ok"}, "the first frame must be 0 or more, not -2"},
        // Stored at every frame, it can be shifted; stored every few, retime
        // would stop at the first frame missing in between.
        {"d.0.mcf", {"!ok", "!ok", "!ok"}, "\"mcf retime PREFIX -o NEWPREFIX --offset 2\" and play NEWPREFIX"},
        {"b.mcf", {}, "is not a frame of a mesh cache"},
        {"b.3.obj", {}, "is not a frame of a mesh cache"},
        {".3.mcf", {}, "is not a frame of a mesh cache"},
        {"gone.3.mcf", {}, "no frames of"},
    };
    const std::string folder = plugintest::makeAwkwardFolder(workspace);
    makeSelectedCube();
    // The three caches share the awkward folder and are told apart by name only. They stay on disk
    // while the loop below starts a new scene for each case.
    captureFrames(folder, "b", {-10, -5, 0, 5});
    captureFrames(folder, "c", {3, 4});
    captureFrames(folder, "d", {-2, -1, 0, 1});
    for (const Case& c : cases) {
        ASSERT_TRUE(mel("file -new -f"));
        host::messageLog().clear();
        answer({folder + "/" + c.file});
        answer(c.range);
        const bool ran = runMenuItem("meshCacheCreatePlaybackItem");
        // The new scene has dropped the cube, so any mesh or playback node listed here was made by
        // the menu item.
        const std::string nodes = melString("stringArrayToString(`ls -type meshCacheNode -type mesh`, \" \")");
        if (*c.error) {
            EXPECT_FALSE(ran) << c.file;
            EXPECT_EQ(messagesWith(MessageKind::Error, c.error).size(), 1u) << c.file;
            EXPECT_EQ(nodes, "") << c.file;
        } else {
            ASSERT_TRUE(ran) << c.file;
            EXPECT_EQ(nodes, "meshCacheNode1 polySurfaceShape1") << c.file;
            // The range starts at the 0 typed and not at the -10 on disk, while the step is still
            // the 5 between the stored frames.
            EXPECT_EQ(melString("getAttr meshCacheNode1.minFrame"), "0");
            EXPECT_EQ(melString("getAttr meshCacheNode1.frameStep"), "5");
        }
        EXPECT_TRUE(host::interpreter().dialogAnswers.empty()) << c.file;
        host::interpreter().dialogAnswers.clear();
    }

    // Cancelled at the file dialog or at a prompt: nothing is made.
    for (const std::vector<std::string>& answers :
         {std::vector<std::string>{"!cancel"}, std::vector<std::string>{folder + "/b.0.mcf", "1", "!cancel"}}) {
        // Starts from an empty scene so that a node or mesh left half made by the cancelled run
        // would show in the list.
        ASSERT_TRUE(mel("file -new -f"));
        host::messageLog().clear();
        answer(answers);
        // Cancelling is not a failure: the item returns normally and reports no error.
        EXPECT_TRUE(runMenuItem("meshCacheCreatePlaybackItem"));
        EXPECT_EQ(melString("stringArrayToString(`ls -type meshCacheNode -type mesh`, \" \")"), "");
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(MenuItems, ConvertObjFileWritesWhereTheSaveDialogSays)
{
    const std::string folder = plugintest::makeAwkwardFolder(workspace);
    const std::string obj = folder + "/tri.obj";
    // The corners name a texture coordinate as well as a vertex, yet the frame must come out with
    // the 3 points of the file.
    hosttest::writeFile(obj, "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");

    struct Case {
        std::string saveAs;
        std::string written;  // "" when nothing is
    };
    // A name typed without an extension gets .mcf added, and one that already ends in it is left
    // alone.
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
        // Mode 0 opens a file and mode 1 saves one, so the source is asked for first and the
        // target second.
        EXPECT_EQ(shown[before].flags.at("mode"), "0");
        EXPECT_EQ(shown[before + 1].flags.at("mode"), "1");
        // The save dialog starts in the folder of the OBJ file just chosen and lists the caches
        // there.
        EXPECT_EQ(shown[before + 1].flags.at("directoryMask"), folder + "/*.mcf");
        if (!c.written.empty()) {
            const meshcache::CacheFrame frame = plugintest::readFrame(c.written);
            EXPECT_EQ(frame.points.size(), 3u) << c.saveAs;
            EXPECT_EQ(messagesWith(MessageKind::Info, "obj2mcf writes " + c.written).size(), 1u) << c.saveAs;
        } else {
            // Cancelling the save dialog must stop before obj2mcf starts, although a source file
            // was already chosen.
            EXPECT_TRUE(messagesWith(MessageKind::Info, "obj2mcf writes").empty());
        }
    }
    EXPECT_FALSE(pathExists(folder + "/kept.mcf.mcf"));

    // Cancelled at the first dialog: nothing else is asked.
    const std::size_t before = dialogsShown().size();
    answer({"!cancel"});
    EXPECT_TRUE(runMenuItem("meshCacheConvertObjItem"));
    // One dialog more than before means that the save dialog was not opened.
    EXPECT_EQ(dialogsShown().size(), before + 1);
}

}  // namespace
