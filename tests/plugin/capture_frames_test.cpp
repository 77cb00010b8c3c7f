// The range capture of the menu script run from a batch script, as a farm
// runs it: no dialog, a clear error (and a failed run) when there is nothing
// to capture, and the frames sealed with the record mcf reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meshcache/sequence_record.h"
#include "plugin_test_support.h"

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class CaptureFrames : public ::testing::Test {
protected:
    // The tests also call this at the top of their case loops, so each case writes into a new
    // folder and cannot find the frames of the one before.
    void SetUp() override { folder_ = hosttest::makeTempFolder(); }

    // mayahost in batch mode: the plug-in loaded, `scene` built, then `capture`.
    hosttest::ProgramRun run(const std::string& scene, const std::string& capture) const
    {
        // The closing print runs only if `capture` did not stop the script, so the tests take
        // "done" in the output as proof that it came to its end.
        return plugintest::runMayahost("-script-path \"" + std::string(plugintest::scriptsFolder()) + "\"",
                                       std::string("loadPlugin ") + plugintest::pluginName() + ";\n" + scene + "\n" +
                                           capture + "\nprint \"done\\n\";\n",
                                       folder_);
    }
    std::string out(const std::string& name) const { return folder_ + "/out/" + name; }
    std::vector<int> framesIn(int low, int high) const
    {
        std::vector<int> frames;
        for (int frame = low; frame <= high; ++frame) {
            if (plugintest::pathExists(out("pCubeShape1." + std::to_string(frame) + ".mcf")))
                frames.push_back(frame);
        }
        return frames;
    }
    // The window is wider than the ranges captured here, which run from -3 to 20, so a frame
    // written just outside the range asked for shows up too.
    std::vector<int> onDisk() const { return framesIn(-5, 30); }

    std::string folder_;
};

TEST_F(CaptureFrames, CapturesTheGridAndTheLastFrameAndSealsThem)
{
    struct Case {
        const char* capture;  // OUT stands for the output folder
        std::vector<int> frames;
        const char* record;
        // A chunk still counts the whole range: 1 to 20 at step 4 is 1, 5, 9, 13, 17 and 20, so 6,
        // though the chunk 5 to 12 writes two of them.
        std::int64_t meant;  // frames of the whole range
    };
    // The grid starts at the first frame of the whole range, not of the chunk. From 5 to 12 that
    // gives 5 and 9, and 12 is not added because it ends the chunk and not the range. From 18 to
    // 20 no grid frame falls inside, and 20 is written as the last of the range. A chunk's record
    // is named after the frames written, hence 5-9.
    const Case cases[] = {
        {"meshCacheCaptureFrames(1, 10, 4, OUT, 1);", {1, 5, 9, 10}, "pCubeShape1.mcfseq", 4},
        {"meshCacheCaptureFrames(-3, 2, 1, OUT, 0);", {-3, -2, -1, 0, 1, 2}, "pCubeShape1.mcfseq", 6},
        {"meshCacheCaptureChunk(5, 12, 1, 20, 4, OUT, 0);", {5, 9}, "pCubeShape1.5-9.mcfseq", 6},
        {"meshCacheCaptureChunk(18, 20, 1, 20, 4, OUT, 0);", {20}, "pCubeShape1.20-20.mcfseq", 6},
    };
    for (const Case& c : cases) {
        SetUp();
        std::string capture = c.capture;
        // The path goes in with its own quotes, since OUT stands bare in the case's MEL.
        capture.replace(capture.find("OUT"), 3, "\"" + folder_ + "/out\"");
        const hosttest::ProgramRun result =
            run("polyCube; select -replace pCube1; sysFile -makeDir \"" + folder_ + "/out\";", capture);
        ASSERT_EQ(result.exitCode, 0) << c.capture << "\n" << result.err;
        EXPECT_TRUE(contains(result.out, "done")) << c.capture;
        EXPECT_EQ(onDisk(), c.frames) << c.capture;
        EXPECT_TRUE(plugintest::pathExists(out(c.record))) << c.capture;

        // What mcf ls and validate read: every frame the record lists
        // matches it, hashed as mcf hashes.
        std::vector<std::int32_t> frames(c.frames.begin(), c.frames.end());
        const meshcache::SealCheck check = meshcache::checkSequenceSeal(out("pCubeShape1"), frames);
        ASSERT_TRUE(check.recorded) << c.capture;
        EXPECT_TRUE(check.matches()) << c.capture;
        EXPECT_EQ(check.meant, c.meant) << c.capture;
        EXPECT_EQ(check.present, static_cast<std::int64_t>(frames.size())) << c.capture;
        // Sealed means that the frames found make up the whole range: 4 of 4 in the first case,
        // but 2 of 6 for the chunk 5 to 12, which must not count as sealed.
        EXPECT_EQ(check.sealed(), static_cast<std::int64_t>(frames.size()) == c.meant) << c.capture;
    }
}

TEST_F(CaptureFrames, StopsBeforeTheFirstFrameWhenThereIsNothingToCapture)
{
    struct Case {
        const char* scene;
        const char* message;
    };
    const Case cases[] = {
        {"polyCube; select -clear;", "meshCacheCaptureFrames: nothing is selected"},
        {"camera; select -replace camera1;", "meshCacheCaptureFrames: nothing captured: the shape of \"camera1\""},
    };
    for (const Case& c : cases) {
        SetUp();
        const hosttest::ProgramRun result = run(std::string(c.scene) + " sysFile -makeDir \"" + folder_ + "/out\";",
                                                "meshCacheCaptureFrames(1, 3, 1, \"" + folder_ + "/out\", 0);");
        // A failed capture has to reach the farm as an exit code, and the script must stop there
        // instead of going on to its last print.
        EXPECT_NE(result.exitCode, 0) << c.scene;
        EXPECT_FALSE(contains(result.out, "done")) << c.scene;
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
        EXPECT_FALSE(contains(result.out, "morlak writes")) << result.out;
        EXPECT_FALSE(plugintest::pathExists(out("pCubeShape1.mcfseq")));
        EXPECT_FALSE(plugintest::pathExists(out("cameraShape1.mcfseq")));
    }
}

}  // namespace
