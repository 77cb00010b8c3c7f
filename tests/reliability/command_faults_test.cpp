// The two capture commands when the disk works against them: a full device,
// a file size limit part way through, a folder removed between the frames of
// a capture. Each is an error line and kFailure, with no partial file left
// and an earlier file of the name untouched.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "reliability_scene.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

class CommandFaults : public ReliabilityScene {};

#ifndef _WIN32

// A triangle and enough extra points to make a file of a few tens of KB.
std::string objText()
{
    std::string text = "vt 0 0\nvt 1 0\nvt 0 1\n";
    for (int i = 0; i < 2000; ++i) {
        text += "v " + std::to_string(i) + " " + std::to_string(i % 7) + " 0.5\n";
    }
    return text + "f 1/1 2/2 3/3\n";
}

// /dev/full behind a link in the test's folder: what the commands would do
// to the name itself stays inside the folder.
TEST_F(CommandFaults, AFullDeviceFailsEitherCommand)
{
    writeFile(path("in.obj"), objText());
    ASSERT_TRUE(fs::create_directory(path("capture")));
    ASSERT_TRUE(mel("polyCube -n ball;"));
    struct Case {
        const char* command;
        std::string output;
        std::string run;
    };
    const Case cases[] = {
        {"obj2mcf", path("out.mcf"), "obj2mcf -i " + quoted(path("in.obj")) + " -o " + quoted(path("out.mcf")) + ";"},
        {"morlak", path("capture/ballShape.1.mcf"), "morlak -p " + quoted(path("capture")) + ";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(symlink("/dev/full", c.output.c_str()), 0);
        clearMessages();
        EXPECT_FALSE(mel(c.run));
        EXPECT_EQ(errors(), Strings{"Failed to write file " + c.output});
        EXPECT_TRUE(infos().empty());
        struct stat info;
        ASSERT_EQ(lstat(c.output.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
    }
    EXPECT_EQ(entries(workspace()), (Strings{"capture", "data", "in.obj", "out.mcf"}));
    EXPECT_EQ(entries(path("capture")), Strings{"ballShape.1.mcf"});
}

// A name that leads to a FIFO or a folder is a file that cannot be opened,
// each command with its own message, and nothing waits for a reader.
TEST_F(CommandFaults, ANameLeadingToAFifoOrAFolderCannotBeOpened)
{
    writeFile(path("in.obj"), objText());
    ASSERT_TRUE(fs::create_directory(path("capture")));
    ASSERT_TRUE(mel("polyCube -n ball;"));
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    ASSERT_TRUE(fs::create_directory(path("folder")));
    struct Case {
        const char* command;
        std::string output;
        std::string run;
        std::string message;
    };
    const Case cases[] = {
        {"obj2mcf", path("out.mcf"), "obj2mcf -i " + quoted(path("in.obj")) + " -o " + quoted(path("out.mcf")) + ";",
         "Failed to open file " + path("out.mcf")},
        {"morlak", path("capture/ballShape.1.mcf"), "morlak -p " + quoted(path("capture")) + ";",
         " Cannot open file for writing!"},
    };
    for (const char* target : {"pipe", "folder"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.command) + " into a link to " + target);
            ASSERT_EQ(symlink(path(target).c_str(), c.output.c_str()), 0);
            clearMessages();
            EXPECT_FALSE(mel(c.run));
            EXPECT_EQ(errors(), Strings{c.message});
            EXPECT_TRUE(infos().empty());
            struct stat info;
            EXPECT_EQ(lstat(c.output.c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
            fs::remove(c.output);
        }
    }
    EXPECT_EQ(entries(workspace()), (Strings{"capture", "data", "folder", "in.obj", "pipe"}));
    EXPECT_TRUE(entries(path("capture")).empty());
}

// morlak's own tests limit its file size; obj2mcf's here.
TEST_F(CommandFaults, Obj2mcfUnderAFileSizeLimitKeepsTheEarlierFile)
{
    writeFile(path("in.obj"), objText());
    const std::string output = path("out.mcf");
    const std::string earlier = "an earlier cache file";
    writeFile(output, earlier);
    const std::string run = "obj2mcf -i " + quoted(path("in.obj")) + " -o " + quoted(output) + ";";
    const std::string wrong = inChildWithFileSizeLimit(8192, [&]() -> std::string {
        std::string found;
        clearMessages();
        if (mel(run)) {
            found += "obj2mcf succeeded; ";
        }
        if (errors() != Strings{"Failed to write file " + output}) {
            found += "other error lines; ";
        }
        if (!infos().empty()) {
            found += "an info line; ";
        }
        return found;
    });
    EXPECT_EQ(wrong, "");
    const Bytes kept = readFile(output);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), earlier);
    EXPECT_EQ(entries(workspace()), (Strings{"data", "in.obj", "out.mcf"})) << "no partial file is left";
}

#endif

TEST_F(CommandFaults, AFolderRemovedBetweenFramesOfACapture)
{
    const std::string capture = path("capture");
    ASSERT_TRUE(fs::create_directory(capture));
    ASSERT_TRUE(mel("polyCube -n ball;"));
    const std::string run = "morlak -p " + quoted(capture) + ";";
    ASSERT_TRUE(mel(run));
    ASSERT_EQ(entries(capture), Strings{"ballShape.1.mcf"});

    std::error_code error;
    fs::remove_all(capture, error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_TRUE(mel("currentTime 2;"));
    clearMessages();
    EXPECT_FALSE(mel(run));
    EXPECT_EQ(errors(), Strings{" Cannot open file for writing!"});
    EXPECT_TRUE(infos().empty());
    EXPECT_FALSE(fs::exists(capture)) << "folders are not made";

    // The capture goes on once the folder is back.
    ASSERT_TRUE(fs::create_directory(capture));
    ASSERT_TRUE(mel("currentTime 3;"));
    clearMessages();
    EXPECT_TRUE(mel(run));
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(entries(capture), Strings{"ballShape.3.mcf"});
}

}  // namespace
}  // namespace reliability
