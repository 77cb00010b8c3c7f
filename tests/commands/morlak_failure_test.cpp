// How morlak refuses: nothing selected, a shape it cannot write, a folder it
// cannot write into, and a write that fails part way. Each case keeps its
// message and status, and none of them loses an earlier file.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "mel/interpreter.h"
#include "morlak_scene.h"
#include "openmaya/session.h"

namespace morlaktest {
namespace {

using Strings = std::vector<std::string>;

const char* const kCannotOpen = " Cannot open file for writing!";

class MorlakFailure : public MorlakScene {
protected:
    // Bytes of an earlier capture that a refused one must leave alone.
    const std::string earlier = "an earlier frame";

    // The one line the user has always seen, then which file and why.
    void expectCannotOpen(const std::string& file)
    {
        EXPECT_EQ(errors(), Strings{kCannotOpen});
        const Strings lines = warnings();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(file + ": cannot open the file for writing", 0), 0u) << lines[0];
        EXPECT_TRUE(infos().empty());
    }
};

TEST_F(MorlakFailure, NothingSelectedWritesNothingAndSucceeds)
{
    ASSERT_TRUE(mel("polyCube -n ball; select -cl;"));
    for (const char* flags : {"", "-n ball -w true"}) {
        SCOPED_TRACE(flags);
        clearMessages();
        ASSERT_TRUE(morlak(flags));
        EXPECT_EQ(errors(), Strings{"Nothing is selected!"});
        EXPECT_TRUE(infos().empty());
    }
    EXPECT_TRUE(folderEntries(path("data")).empty());
}

// The shape is tested before any file is made: a camera leaves an earlier
// file of its name as it was, also where no file could be made at all.
TEST_F(MorlakFailure, CameraSelectedNamesItsShapeAndLeavesFilesAlone)
{
    ASSERT_TRUE(mel("camera;"));  // camera1 with cameraShape1, selected
    const std::string file = defaultFile("cameraShape1", 1);
    writeFile(file, earlier);
    for (const std::string& flags : {std::string(), "-p \"" + path("missing") + "\""}) {
        SCOPED_TRACE(flags);
        clearMessages();
        ASSERT_TRUE(morlak(flags));
        EXPECT_EQ(errors(), Strings{"cameraShape1- Cannot find mesh or nurbs surace to write!"});
        EXPECT_TRUE(infos().empty());
    }
    const std::vector<unsigned char> bytes = readFile(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), earlier);
    EXPECT_EQ(folderEntries(path("data")), Strings{"cameraShape1.1.mcf"});
    EXPECT_FALSE(std::filesystem::exists(path("missing")));
}

// A transform whose shapes leave no one to write: several that are not
// intermediate objects are named and fail the command; only intermediate
// ones are no mesh to write. Nothing is written either way.
TEST_F(MorlakFailure, ATransformOfSeveralShapesToWriteNamesThem)
{
    ASSERT_TRUE(
        mel("createNode transform -n twins; createNode mesh -n twinA -p twins;"
            "createNode mesh -n twinOrig -p twins; setAttr twinOrig.intermediateObject 1;"
            "createNode nurbsSurface -n twinB -p twins;"
            "createNode transform -n ghosts; createNode mesh -n ghostA -p ghosts; createNode mesh -n ghostB -p ghosts;"
            "setAttr ghostA.io 1; setAttr ghostB.io 1;"));
    struct Case {
        const char* selected;
        bool succeeds;
        const char* error;
    };
    const Case cases[] = {
        {"twins", false, "twins- More than one mesh or nurbs surface to write (twinA, twinB); select one of them!"},
        {"ghosts", true, "ghosts- Cannot find mesh or nurbs surace to write!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        clearMessages();
        ASSERT_TRUE(mel(std::string("select -r ") + c.selected + ";"));
        EXPECT_EQ(morlak(), c.succeeds);
        EXPECT_EQ(errors(), Strings{c.error});
        EXPECT_TRUE(infos().empty());
    }
    EXPECT_TRUE(folderEntries(path("data")).empty());
}

// Folders are not made: a missing one, the default data folder included, and
// a "folder" that is a plain file all fail the command before anything is
// written.
TEST_F(MorlakFailure, FolderThatCannotHoldTheFileFailsTheCommand)
{
    writeFile(path("plain"), earlier);
    ASSERT_TRUE(mel("polyCube -n ball;"));
    for (const std::string& folder : {path("missing"), path("plain")}) {
        SCOPED_TRACE(folder);
        clearMessages();
        EXPECT_FALSE(morlak("-p \"" + folder + "\""));
        expectCannotOpen(folder + "/ballShape.1.mcf");
    }
    EXPECT_FALSE(std::filesystem::exists(path("missing")));

    std::filesystem::remove(path("data"));
    clearMessages();
    EXPECT_FALSE(morlak());
    expectCannotOpen(defaultFile("ballShape", 1));
    EXPECT_FALSE(std::filesystem::exists(path("data")));
    EXPECT_EQ(folderEntries(workspace()), Strings{"plain"});
}

// Without a workspace the default folder is unknown: a query that fails or
// answers nothing fails the command, and nothing is tried at the root. A
// folder given by -p needs no workspace.
TEST_F(MorlakFailure, EmptyWorkspaceFailsTheDefaultFolderOnly)
{
    ASSERT_TRUE(mel("polyCube -n ball;"));
    host::interpreter().workspaceRoot.clear();
    EXPECT_FALSE(morlak());
    EXPECT_EQ(errors(), Strings{kCannotOpen});
    EXPECT_EQ(warnings(), Strings{"the workspace is not known, so there is no default folder: give one with -p"});
    EXPECT_TRUE(infos().empty());
    EXPECT_FALSE(fileExists("/data//ballShape.1.mcf"));

    clearMessages();
    std::filesystem::create_directory(path("given"));
    EXPECT_TRUE(morlak("-p \"" + path("given") + "\""));
    EXPECT_TRUE(fileExists(path("given") + "/ballShape.1.mcf"));
    EXPECT_TRUE(folderEntries(path("data")).empty());
}

// The query runs in the user's top-level scope, where a variable $p of
// another type makes it fail. Top-level variables outlive every command, and
// the query's own `string $p` would already be there after any earlier
// capture, so this runs in a process of its own (its own ctest entry).
TEST_F(MorlakFailure, QueryClashingWithTheUsersVariableFailsTheCommand)
{
    if (std::getenv("MESHCACHE_FRESH_SESSION") == nullptr) {
        GTEST_SKIP() << "runs in a session of its own";
    }
    ASSERT_TRUE(mel("polyCube -n ball; int $p = 3;"));
    clearMessages();
    EXPECT_FALSE(morlak());
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(errors().back(), kCannotOpen);
    EXPECT_TRUE(infos().empty());
    EXPECT_FALSE(fileExists("/data//ballShape.1.mcf"));
    EXPECT_TRUE(folderEntries(path("data")).empty());
}

#ifndef _WIN32

// A disk that fills up part way, made by a file size limit in a child
// process (SIGXFSZ ignored, so a write past the limit fails with EFBIG). The
// child reports what it found on stderr and exits 0 only when all was right.
void captureIntoFullDisk(const std::string& file, const std::string& dataFolder, const std::string& earlier)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{200, 200};  // bytes; the cube's frame is 648
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::fprintf(stderr, "setrlimit failed\n");
        _exit(2);
    }
    host::messageLog().clear();
    int wrong = 0;
    if (host::interpreter().run("morlak;")) {
        std::fprintf(stderr, "morlak succeeded\n");
        ++wrong;
    }
    std::vector<std::string> errorLines;
    for (const host::Message& message : host::messageLog().entries()) {
        if (message.kind == host::MessageKind::Error) {
            errorLines.push_back(message.text);
        } else if (message.kind == host::MessageKind::Info) {
            std::fprintf(stderr, "info: %s\n", message.text.c_str());
            ++wrong;
        }
    }
    if (errorLines != Strings{"Failed to write file " + file}) {
        for (const std::string& line : errorLines) {
            std::fprintf(stderr, "error: %s\n", line.c_str());
        }
        ++wrong;
    }
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    char bytes[64] = {};
    const std::size_t got = stream ? std::fread(bytes, 1, sizeof bytes, stream) : 0;
    if (stream) {
        std::fclose(stream);
    }
    if (std::string(bytes, got) != earlier) {
        std::fprintf(stderr, "the earlier file changed\n");
        ++wrong;
    }
    const Strings entries = folderEntries(dataFolder);
    if (entries != Strings{"ballShape.1.mcf"}) {
        std::fprintf(stderr, "%zu files left in the data folder\n", entries.size());
        ++wrong;
    }
    _exit(wrong == 0 ? 0 : 1);
}

TEST_F(MorlakFailure, FailedWriteKeepsTheEarlierFileAndLeavesNoPartialOne)
{
    ASSERT_TRUE(mel("polyCube -n ball;"));
    const std::string file = defaultFile("ballShape", 1);
    writeFile(file, earlier);
    EXPECT_EXIT(captureIntoFullDisk(file, path("data"), earlier), ::testing::ExitedWithCode(0), "");
}

#else

TEST_F(MorlakFailure, FailedWriteKeepsTheEarlierFileAndLeavesNoPartialOne)
{
    GTEST_SKIP() << "a file size limit is how this test fills the disk; Windows has none";
}

#endif

}  // namespace
}  // namespace morlaktest
