// `source`: the script search, compile-time sourcing (a missing file means
// nothing of the text runs), errors located in their file, file-local procs.
#include <gtest/gtest.h>

#include <filesystem>

#include "mel_test_support.h"
#include "testsupport/temp_folder.h"

namespace {

// Each test gets a new fixture, so a new folder and a new interpreter. Within one test the
// recorder keeps adding up over all runs, so a later expectation on printed or errors includes
// what earlier runs left unless out.clear() came between.
class MelSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testsupport::makeTempFolder("mel-");
        other_ = dir_ + "/other";
        std::filesystem::create_directories(other_);
        // dir_ comes before other_. Scripts that a test writes only to other_ show that the second
        // entry of the path is searched too.
        session_.interp.scriptPaths = {dir_, other_};
    }
    void TearDown() override
    {
        // The overload taking an error_code does not throw on a file system error, so a folder
        // that cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    void script(const std::string& folder, const std::string& name, const std::string& text)
    {
        meltest::writeFile(folder + "/" + name, text);
    }

    std::string dir_;
    std::string other_;
    meltest::Session session_;
};

// Four sourcings print "loaded " four times, so a script runs again each time it is named. The
// forms tried are a bare name, a quoted name with extension, a full path and a call from the host.
TEST_F(MelSource, FindsScriptsOnTheSearchPath)
{
    script(other_, "menus.mel", "global proc hello() { print \"hello \"; }\nprint \"loaded \";");
    ASSERT_TRUE(session_.run("source menus; hello;"));
    ASSERT_TRUE(session_.run("source \"menus.mel\"; hello();"));
    ASSERT_TRUE(session_.run("source \"" + other_ + "/menus.mel\";"));
    EXPECT_TRUE(session_.interp.sourceFile("menus"));
    EXPECT_EQ(session_.out.printed, "loaded hello loaded hello loaded loaded ");
    EXPECT_TRUE(session_.out.errors.empty());
}

TEST_F(MelSource, AMissingFileMeansNothingRuns)
{
    // The source statement is on the second line, yet not even "before" is printed, because the
    // file is looked up before the text starts to run.
    EXPECT_FALSE(session_.run("print \"before\";\nsource nothere.mel;\nprint \"after\";"));
    EXPECT_EQ(session_.out.printed, "");
    EXPECT_EQ(session_.out.errors,
              std::vector<std::string>{"line 2: Cannot find file \"nothere.mel\" for source statement."});
    session_.out.clear();
    // Called from the host there is no script text around the name, so the message has no line in
    // front.
    EXPECT_FALSE(session_.interp.sourceFile("nothere"));
    EXPECT_EQ(session_.out.errors, std::vector<std::string>{"Cannot find file \"nothere\" for source statement."});
}

TEST_F(MelSource, ThePluginsMenuHooks)
{
    const std::string load = "source morlakMenus.mel;meshCacheMakeMenus;";
    EXPECT_FALSE(session_.run(load));
    EXPECT_EQ(session_.out.errors,
              std::vector<std::string>{"line 1: Cannot find file \"morlakMenus.mel\" for source statement."});

    // The same text that just failed must work once the file exists, so a failed search may not be
    // remembered. label() is local to the script but still reachable from its global proc.
    script(other_, "morlakMenus.mel",
           "proc string label() { return \"Mesh Cache\"; }\n"
           "global proc meshCacheMakeMenus() { print (\"make \" + label() + \";\"); }\n"
           "global proc meshCacheRemoveMenus() { print \"remove;\"; }\n");
    session_.out.clear();
    ASSERT_TRUE(session_.run(load));
    ASSERT_TRUE(session_.run("meshCacheRemoveMenus;"));
    EXPECT_EQ(session_.out.printed, "make Mesh Cache;remove;");
    EXPECT_TRUE(session_.out.errors.empty());
}

TEST_F(MelSource, ErrorsNameTheFileAndLine)
{
    script(dir_, "broken.mel", "print \"a\";\nnoSuchThing;\n");
    script(dir_, "bad_syntax.mel", "print 1;\nprint (;\n");
    script(dir_, "fails_later.mel", "global proc failing() {\n  print \"in\";\n  error \"inside\";\n}\n");
    const std::string broken = dir_ + "/broken.mel";
    const std::string badSyntax = dir_ + "/bad_syntax.mel";
    const std::string failsLater = dir_ + "/fails_later.mel";

    // The three scripts fail in different ways. The first prints "a" and stops at run time; the
    // second prints nothing, as its syntax error (column 8, the semicolon) is found before its
    // first line runs; the third fails only when its proc is called, and is located where the proc
    // is written, not at the call.
    EXPECT_FALSE(session_.run("source broken;"));
    EXPECT_FALSE(session_.run("source bad_syntax;"));
    ASSERT_TRUE(session_.run("source fails_later;"));
    EXPECT_FALSE(session_.run("print \"typed\";\nfailing;"));
    EXPECT_EQ(session_.out.printed, "atypedin");
    EXPECT_EQ(session_.out.errors, (std::vector<std::string>{
                                       "file: " + broken + " line 2: Cannot find procedure \"noSuchThing\".",
                                       "file: " + badSyntax + " line 2.8: Syntax error",
                                       "file: " + failsLater + " line 3: inside",
                                   }));
}

TEST_F(MelSource, LocalProcsStayInTheirFile)
{
    script(dir_, "lib.mel", "proc helper() { print \"h\"; }\nglobal proc api() { helper(); }\n");
    // api() is called from typed text but finds helper() through its own file; the same name typed
    // directly is unknown.
    ASSERT_TRUE(session_.run("source lib; api();"));
    EXPECT_FALSE(session_.run("helper();"));
    EXPECT_EQ(session_.out.printed, "h");
    EXPECT_EQ(session_.out.errors, std::vector<std::string>{"line 1: Cannot find procedure \"helper\"."});
    EXPECT_TRUE(session_.interp.hasProc("api"));
    EXPECT_FALSE(session_.interp.hasProc("helper"));
}

TEST_F(MelSource, AnUnknownProcIsLookedForInAScriptOfItsName)
{
    script(other_, "autoProc.mel", "global proc autoProc(int $n) { print ($n * 2); }\n");
    ASSERT_TRUE(session_.run("autoProc 21;"));
    EXPECT_EQ(session_.out.printed, "42");
    // The script is found by its name and runs, but defines no such proc, so the call still fails,
    // after "sourced;" has been printed.
    script(other_, "notDefining.mel", "print \"sourced;\";\n");
    EXPECT_FALSE(session_.run("notDefining;"));
    EXPECT_EQ(session_.out.printed, "42sourced;");
    EXPECT_EQ(session_.out.errors, std::vector<std::string>{"line 1: Cannot find procedure \"notDefining\"."});
}

TEST_F(MelSource, AScriptSourcingItselfStops)
{
    script(dir_, "loop.mel", "source loop;\n");
    EXPECT_FALSE(session_.run("source loop;"));
    ASSERT_FALSE(session_.out.errors.empty());
    EXPECT_NE(session_.out.errors.front().find("more than 64 deep"), std::string::npos) << session_.out.errors.front();
}

TEST_F(MelSource, WindowsLineEndsAndByteOrderMark)
{
    script(dir_, "windows.mel", "\xEF\xBB\xBFprint \"a\";\r\n// note\r\nprint\r\n  \"b\";\r\nnothing;\r\n");
    EXPECT_FALSE(session_.run("source windows;"));
    EXPECT_EQ(session_.out.printed, "ab");
    EXPECT_EQ(session_.out.errors,
              std::vector<std::string>{"file: " + dir_ + "/windows.mel line 5: Cannot find procedure \"nothing\"."});
}

TEST_F(MelSource, ANameKnownOnlyAtRunTime)
{
    script(dir_, "late.mel", "print \"late\";\n");
    // The name is in a variable, so the file can only be looked up when the statement is reached,
    // after "first " is printed.
    ASSERT_TRUE(session_.run("print \"first \"; string $name = \"late\"; source $name;"));
    EXPECT_EQ(session_.out.printed, "first late");
}

}  // namespace
