// The built-ins that reach the file system: sysFile -makeDir and getFileList.
#include <gtest/gtest.h>

#include <filesystem>

#include "mel_test_support.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the file built-ins against a real temporary folder, with a new folder and session for each
// test. Scripts go through run, which puts the folder's path in $d and returns the last
// statement's value as text. Calls that must fail go straight to the session instead, because run
// treats a failure as a test error.
class MelFiles : public ::testing::Test {
protected:
    // "string $d = FOLDER;" then the text; the last statement's value.
    std::string run(const std::string& text)
    {
        std::string result;
        EXPECT_TRUE(session_.run("string $d = \"" + folder_.path() + "\";\n" + text, &result)) << text;
        return result;
    }

    // Declared before the session, so the folder is there before the session starts and is removed
    // only after it has gone.
    testsupport::TempFolder folder_{"melfiles_"};
    meltest::Session session_;
};

TEST_F(MelFiles, MakeDirAnswersWhetherTheFolderIsThere)
{
    meltest::writeFile(folder_.path("file"), "x");
    struct Case {
        const char* path;  // appended to the test's folder
        const char* answer;
    };
    // The order matters: the first case creates the folders, and the second asks for the same path
    // again and must still get 1.
    const Case cases[] = {
        {"/new/with/parents", "1"}, {"/new/with/parents", "1"},  // already there
        {"/slash/", "1"},           {"/file", "0"},              // a file in the way
        {"/file/below", "0"},                                    // a file as a parent
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run("sysFile -makeDir ($d + \"" + std::string(c.path) + "\");"), c.answer) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(folder_.path("new/with/parents")));
    EXPECT_TRUE(fs::is_directory(folder_.path("slash")));
    // An empty path is answered with 0, like a blocked one, and is not an error.
    EXPECT_EQ(run("sysFile -md \"\";"), "0");
    EXPECT_TRUE(session_.out.errors.empty());

    // A wrong call is different from a folder that cannot be made: it stops the script with one
    // error.
    const char* const refused[] = {"sysFile;", "sysFile -delete $d;", "sysFile -makeDir;"};
    for (const char* text : refused) {
        session_.out.clear();
        EXPECT_FALSE(session_.run("string $d = \"" + folder_.path() + "\";\n" + text)) << text;
        EXPECT_EQ(session_.out.errors.size(), 1u) << text;
    }
}

TEST_F(MelFiles, GetFileListGivesTheMatchingNames)
{
    for (const char* name : {"ripple.1.mcf", "ripple.2.mcf", "ripple.obj", "wave.1.mcf"}) {
        meltest::writeFile(folder_.path(name), "x");
    }
    // A folder whose name goes on after ".mcf". It shows that folders are listed along with files,
    // and that a pattern must cover the whole name: "ripple*" finds it, "ripple.*.mcf" does not.
    fs::create_directories(folder_.path("ripple.9.mcf.d"));
    struct Case {
        const char* call;  // $d is the folder
        const char* names;
    };
    const Case cases[] = {
        {"getFileList -folder $d -filespec \"ripple.*.mcf\"", "ripple.1.mcf ripple.2.mcf"},
        {"getFileList -folder ($d + \"/\") -filespec \"*.1.mcf\"", "ripple.1.mcf wave.1.mcf"},
        {"getFileList -fld $d -fs \"ripple*\"", "ripple.1.mcf ripple.2.mcf ripple.9.mcf.d ripple.obj"},
        {"getFileList -folder $d", "ripple.1.mcf ripple.2.mcf ripple.9.mcf.d ripple.obj wave.1.mcf"},
        {"getFileList -folder $d -filespec \"storm.*.mcf\"", ""},
        {"getFileList -folder ($d + \"/missing\") -filespec \"*\"", ""},
    };
    // The host lists names sorted, so that the order reads the same everywhere.
    for (const Case& c : cases) {
        // The value of an array declaration is its elements joined by spaces, so one string checks
        // both names and order.
        EXPECT_EQ(run("string $names[] = `" + std::string(c.call) + "`;"), c.names) << c.call;
    }
    // An empty text could also come from an array holding one empty string; the size shows that
    // there are no elements at all.
    EXPECT_EQ(run("size(`getFileList -folder ($d + \"/missing\")`);"), "0");
    EXPECT_TRUE(session_.out.errors.empty());
    // The folder has no default, so leaving it out is an error.
    EXPECT_FALSE(session_.run("getFileList -filespec \"*\";"));
}

}  // namespace
