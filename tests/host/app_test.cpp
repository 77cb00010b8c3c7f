// The mayahost application, run as a user runs it: exit codes, where
// messages go, and what each option sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "executable_folder.h"
#include "host_test_support.h"

namespace {

using hosttest::ProgramRun;

// Starts the built mayahost executable as a child process and checks its exit code, standard
// output and standard error. The fixture's run() can write a MEL script into the test's own
// folder, joins the quoted program path, options and script into one shell line, and hands it to
// hosttest::runProgram. Tests that need a working folder, a resource limit or a redirected stream
// build that line themselves. Across the tests, exit code 0 means success, 1 that MEL, a plug-in
// load or a write to standard output failed, and 2 that the options or the environment file were
// rejected before a script ran.
std::string mayahostPath()
{
#if defined(_WIN32)
    return host::executableFolder() + "/mayahost.exe";
#else
    return host::executableFolder() + "/mayahost";
#endif
}

// Matches at any position. An empty `part` is found in any text, so a check made with one would
// prove nothing.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// GoogleTest builds a new fixture object for each test and calls SetUp before the body, so files
// left by one test do not reach another through folder_.
class MayaHost : public ::testing::Test {
protected:
    void SetUp() override { folder_ = hosttest::makeTempFolder(); }

    // Runs mayahost with `options`; a non-empty `script` is written to a file
    // in the test's folder and given as the script to run.
    ProgramRun run(const std::string& options, const std::string& script = "")
    {
        // The program path is quoted because it may hold spaces. `options` is pasted in as it
        // stands, so a caller must quote the paths it puts there.
        std::string line = "\"" + mayahostPath() + "\" " + options;
        // With an empty script no argument is added, which lets the usage test start mayahost with
        // nothing to run.
        if (!script.empty()) {
            const std::string path = folder_ + "/script.mel";
            hosttest::writeFile(path, script);
            // The script's path goes after the options, so it is the last argument on the line.
            line += " \"" + path + "\"";
        }
        return hosttest::runProgram(line, folder_);
    }

    // Holds the script, the environment files and the captured output of one test.
    std::string folder_;
};

TEST_F(MayaHost, ExitCodesAndMessageStreams)
{
    // An empty `err` means standard error must be empty; otherwise it is a fragment that the
    // message must contain.
    struct Case {
        const char* script;
        int exitCode;
        const char* out;
        const char* err;
    };
    // A warning leaves the exit code at 0, while an error ends the script with 1. In the third
    // script "a" is printed before the error and "b" comes after it, so standard output is exactly
    // "a\n".
    const Case cases[] = {
        {"print \"hello\\n\";", 0, "hello\n", ""},
        {"warning \"careful\";", 0, "", "careful //\n"},
        {"print \"a\\n\";\nerror \"boom\";\nprint \"b\\n\";", 1, "a\n", "boom //\n"},
        {"nosuchCommand;", 1, "", "nosuchCommand"},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run("", c.script);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(result.out, c.out) << c.script;
        if (*c.err) {
            // rfind with start position 0 can match at the very beginning alone, so this is a
            // starts-with test. The expected prefix follows from the exit code: non-zero means an
            // error, zero a warning.
            EXPECT_EQ(result.err.rfind(c.exitCode ? "// Error: " : "// Warning: ", 0), 0u) << result.err;
            EXPECT_TRUE(contains(result.err, c.err)) << c.script << "\n" << result.err;
        } else {
            EXPECT_EQ(result.err, "") << c.script;
        }
    }
}

TEST_F(MayaHost, UsageErrorsExitWithTwo)
{
    // In order: nothing to run, an unknown flag, a time that is no number, a flag without its
    // value, a missing folder, a missing script, and a registration without the KIND:NAME colon.
    // Where "-c 1" follows, it is valid text, so the rejection comes from the option in front of
    // it.
    const char* const commandLines[] = {"",
                                        "-bogus -c 1",
                                        "-time abc -c 1",
                                        "-c",
                                        "-workspace /no/such/dir -c 1",
                                        "/no/such/script.mel",
                                        "-fail-registration oops -c 1"};
    for (const char* options : commandLines) {
        const ProgramRun result = run(options);
        EXPECT_EQ(result.exitCode, 2) << options;
        // The "mayahost: " prefix belongs to the program's own messages; errors raised by MEL
        // start with "// Error: " instead.
        EXPECT_TRUE(contains(result.err, "mayahost: ")) << options;
        EXPECT_EQ(result.out, "") << options;
    }
    // Help that was asked for is a success: it goes to standard output with exit code 0, unlike
    // the usage errors above.
    const ProgramRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help.out, "usage: mayahost"));
    EXPECT_TRUE(contains(help.out, "-fail-registration KIND:NAME"));
}

TEST_F(MayaHost, BatchStopsAtTheFirstFailingTextAnInteractiveSessionGoesOn)
{
    // Both runs get these same three texts, so -ui accounts for the difference. Batch prints "1",
    // fails on the second text and skips the third. The session goes on to print "3", giving "13",
    // yet still exits with 1 because one text failed.
    const std::string texts = "-c \"print 1\" -c \"error 2\" -c \"print 3\"";
    const ProgramRun batch = run(texts);
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_EQ(batch.out, "1");
    const ProgramRun session = run("-ui " + texts);
    EXPECT_EQ(session.exitCode, 1);
    EXPECT_EQ(session.out, "13");
}

TEST_F(MayaHost, OptionsSetTheSession)
{
    const std::string workspace = hosttest::makeTempFolder();
    const std::string scripts = hosttest::makeTempFolder();
    // The script names this file as `helper`, without folder or extension, so it can be found
    // through -script-path alone.
    hosttest::writeFile(scripts + "/helper.mel", "global proc helperSays() { print \"helped\\n\"; }\n");
    // The workspace is passed with a trailing slash, but the output expected below has none: the
    // query gives the folder's name without it.
    const ProgramRun result =
        run("-time 12 -workspace \"" + workspace + "/\" -script-path \"" + scripts + "\" -ui -answer Yes",
            "print(`about -batch` + \"\\n\");\n"
            "print(`currentTime -q` + \"\\n\");\n"
            "print(`workspace -q -fn` + \"\\n\");\n"
            "global string $gMainWindow;\n"
            "print($gMainWindow + \"\\n\");\n"
            "print(`confirmDialog -message \"go?\" -button Yes -button No` + \"\\n\");\n"
            "source helper;\nhelperSays;\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Takes the last path component with its slash, so "/tmp/x1" gives "/x1". Comparing the tail
    // alone keeps the check independent of how the front of the path is spelled. It needs a path
    // with no slash at its end.
    const std::string leaf = workspace.substr(workspace.find_last_of('/'));
    // The 0 answers `about -batch`, which -ui turns off, and the 12 comes from -time.
    EXPECT_TRUE(contains(result.out, "0\n12\n")) << result.out;
    // One unbroken text also checks the order: the workspace, the $gMainWindow value that the
    // script declares but does not set, the dialog's reply from -answer, and the sourced
    // procedure's output.
    EXPECT_TRUE(contains(result.out, leaf + "\nMayaWindow\nYes\nhelped\n")) << result.out;
}

TEST_F(MayaHost, TheScriptGivenIsThatFileFromTheCurrentFolder)
{
    // A script of the same name on the script path must not run instead.
    const std::string elsewhere = hosttest::makeTempFolder();
    // The three files print different words, so the output tells which of them ran.
    hosttest::writeFile(elsewhere + "/node1.mel", "print \"elsewhere\\n\";\n");
    hosttest::writeFile(folder_ + "/node1.mel", "print \"here\\n\";\n");
    std::filesystem::create_directories(folder_ + "/sub");
    hosttest::writeFile(folder_ + "/sub/node1.txt", "print \"below\\n\";\n");
    struct Case {
        const char* script;
        const char* out;
    };
    // The last case shows that a relative path into a subfolder works and that the script need not
    // end in .mel.
    const Case cases[] = {{"node1.mel", "here\n"}, {"./node1.mel", "here\n"}, {"sub/node1.txt", "below\n"}};
    for (const Case& c : cases) {
        // Calls runProgram directly because run() passes no working folder. The third argument
        // makes folder_ the current folder, against which the relative names are resolved.
        const ProgramRun result = hosttest::runProgram(
            "\"" + mayahostPath() + "\" -script-path \"" + elsewhere + "\" " + c.script, folder_, folder_);
        EXPECT_EQ(result.exitCode, 0) << c.script << "\n" << result.err;
        EXPECT_EQ(result.out, c.out) << c.script;
    }
}

// An environment file sets the paths before anything runs: the plug-in and
// the scripts are found by bare name through the variables it sets, and a
// second value of a variable adds a folder to the first.
TEST_F(MayaHost, AnEnvironmentFileSetsTheSearchPaths)
{
    const std::string root = hosttest::makeTempFolder();
    std::filesystem::create_directories(root + "/first");
    std::filesystem::create_directories(root + "/second");
    hosttest::writeFile(root + "/first/envFirst.mel", "global proc envFirst() { print \"first\\n\"; }\n");
    hosttest::writeFile(root + "/second/envSecond.mel", "global proc envSecond() { print \"second\\n\"; }\n");
    // Mixes the accepted forms: an empty line, a line of blanks, "=" with and without spaces,
    // $NAME and ${NAME}, and a CR LF line end. HOSTTEST_ROOT has to come first because the later
    // lines expand it.
    hosttest::writeFile(folder_ + "/Maya.env", "\n"
                                               "HOSTTEST_ROOT = " +
                                                   root +
                                                   "\n"
                                                   "   \t\n"
                                                   "MAYA_SCRIPT_PATH=$HOSTTEST_ROOT/first\n"
                                                   "MAYA_SCRIPT_PATH = ${HOSTTEST_ROOT}/second\r\n"
                                                   "MAYA_PLUG_IN_PATH = " HOSTTEST_PLUGIN_DIR "\n");
    // No -plugin-path or -script-path is given here, so the bare names below can be resolved
    // through the environment file's variables.
    const ProgramRun result =
        run("-env \"" + folder_ + "/Maya.env\"", "loadPlugin hosttest_plugin;\n"
                                                 "print(`pluginInfo -q -loaded hosttest_plugin` + \"\\n\");\n"
                                                 "source envFirst;\nsource envSecond;\nenvFirst;\nenvSecond;\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // "first" and "second" both appear, so the second MAYA_SCRIPT_PATH line added its folder and
    // did not replace the earlier one.
    EXPECT_EQ(result.out, "1\nfirst\nsecond\n");
}

TEST_F(MayaHost, ABadEnvironmentFileStopsTheRunBeforeItStarts)
{
    hosttest::writeFile(folder_ + "/bad.env", "GOOD = 1\nno equals sign here\n");
    hosttest::writeFile(folder_ + "/badname.env", "1BAD = 1\n");
    // missing.env is deliberately not written, to cover a file that cannot be opened.
    const char* const files[] = {"bad.env", "badname.env", "missing.env"};
    for (const char* file : files) {
        const ProgramRun result = run("-env \"" + folder_ + "/" + file + "\" -c \"print 1\"");
        EXPECT_EQ(result.exitCode, 2) << file;
        // The command text would print "1" if it ran, so empty output shows that the run stopped
        // before it.
        EXPECT_EQ(result.out, "") << file;
        EXPECT_TRUE(contains(result.err, file)) << result.err;
    }
    // The position has the form file:line:, counted from 1.
    EXPECT_TRUE(contains(run("-env \"" + folder_ + "/bad.env\" -c 1").err, "bad.env:2:"));
}

#if !defined(_WIN32)
// With a small stack the parser's guard still stops deep nesting with an
// error before the stack ends, and long chains, which are not nesting, run.
TEST_F(MayaHost, ASmallStackEndsDeepNestingWithAnError)
{
    // Joins `times` copies of `piece`: "ab" three times gives "ababab", and zero times gives an
    // empty text.
    const auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    struct Case {
        const char* what;
        std::string script;
        int exitCode;
        const char* out;
    };
    // The first four texts open 100000 levels and must fail before printing. The operator chain
    // adds 1 to 0 100000 times and prints that sum. In the else-if chain $x is 999, so the tests
    // for below 0 and equal to 0 all fail and the final else prints "last".
    const Case cases[] = {
        {"parentheses", "print " + repeated("(", 100000) + "1" + repeated(")", 100000) + ";\n", 1, ""},
        {"if statements", repeated("if (1) ", 100000) + "print 1;\n", 1, ""},
        {"calls", "print " + repeated("abs(", 100000) + "1" + repeated(")", 100000) + ";\n", 1, ""},
        {"blocks", repeated("{", 100000) + repeated("}", 100000) + "\n", 1, ""},
        {"operator chain", "print (0" + repeated(" + 1", 100000) + ");\n", 0, "100000"},
        {"else if chain",
         "int $x = 999;\nif ($x < 0) print \"none\";\n" + repeated("else if ($x == 0) print \"zero\";\n", 999) +
             "else print \"last\";\n",
         0, "last"},
    };
    for (const Case& c : cases) {
        // The text goes through a file because several of these scripts are longer than the limit
        // many systems put on one command-line argument.
        hosttest::writeFile(folder_ + "/deep.mel", c.script);
        // `ulimit -s` counts in units of 1024 bytes, so the stack is 64 KiB. The limit is
        // inherited by the program that the same shell starts, and && keeps the program from
        // running without it.
        const ProgramRun result =
            hosttest::runProgram("ulimit -s 64 && \"" + mayahostPath() + "\" \"" + folder_ + "/deep.mel\"", folder_);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what << "\n" << result.err;
        EXPECT_EQ(result.out, c.out) << c.what;
        if (c.exitCode != 0) {
            // A crash would also give a non-zero exit code; the message shows that the parser's
            // guard ended the run.
            EXPECT_TRUE(contains(result.err, "Nesting too deep")) << c.what << "\n" << result.err;
        }
    }
}
// Standard output that cannot take what is printed fails the run with a
// message, also past a file-size limit (no death by SIGXFSZ).
TEST_F(MayaHost, AFailedWriteToStandardOutputFailsTheRun)
{
    const std::string host = "\"" + mayahostPath() + "\"";
    // Doubling 10 characters 12 times gives 10 * 4096 = 40960 characters. The single quotes keep
    // the shell from expanding $s and $i.
    const std::string big = "'string $s = \"0123456789\"; for ($i = 0; $i < 12; $i++) $s = $s + $s; print $s;'";
    struct Case {
        std::string commandLine;  // run in a group whose own output is captured
        int exitCode;
        bool reported;  // the message about standard output
    };
    // On Linux /dev/full can be opened but refuses writes as if the disk were full. The third case
    // exits with 1 because of its own error, not because of the stream. `ulimit -f 1` allows one
    // block, which 40960 characters exceed and the four of "fits" do not.
    const Case cases[] = {
        {host + " -c 'print \"x\";' > /dev/full", 1, true},
        {host + " --help > /dev/full", 1, true},
        {host + " -c 'error \"boom\";' > /dev/full", 1, false},  // nothing for standard output
        {"ulimit -f 1; " + host + " -c " + big + " > \"" + folder_ + "/big.txt\"", 1, true},
        {"ulimit -f 1; " + host + " -c 'print \"fits\";' > \"" + folder_ + "/small.txt\"", 0, false},
    };
    for (const Case& c : cases) {
        // The braces keep the case's own redirection on mayahost while the group's output is
        // captured, so the message on standard error can still be read. The shell needs the
        // semicolon before the closing brace.
        const ProgramRun result = hosttest::runProgram("{ " + c.commandLine + "; }", folder_);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.commandLine << "\n" << result.err;
        // Comparing two booleans also checks that the message is absent where it is not expected.
        EXPECT_EQ(contains(result.err, "mayahost: cannot write to standard output"), c.reported)
            << c.commandLine << "\n"
            << result.err;
    }
}
#endif

// A bare name is looked for on MAYA_PLUG_IN_PATH alone: not in the host's
// own plug-ins/ folder, which holds the version's plug-in, so an install
// whose Maya.env names no folder, or a wrong one, fails to load. (On
// Windows that folder holds the plug-in in the real host's C++ ABI, and the
// one this host loads lies in a folder of its own.)
TEST_F(MayaHost, ABareNameIsSearchedOnThePluginPathAlone)
{
    const std::string ownFolder = HOSTTEST_OWN_PLUGIN_DIR;
    hosttest::writeFile(folder_ + "/wrong.env", "MAYA_PLUG_IN_PATH = /nonexistent\n");
    hosttest::writeFile(folder_ + "/right.env", "MAYA_PLUG_IN_PATH = " + ownFolder + "\n");
    struct Case {
        std::string options;
        bool loads;
    };
    // The last case puts a missing folder before the right one: a folder that does not exist must
    // not end the search.
    const Case cases[] = {
        {"", false},
        {"-env \"" + folder_ + "/wrong.env\"", false},
        {"-env \"" + folder_ + "/right.env\"", true},
        {"-plugin-path /nonexistent -plugin-path \"" + ownFolder + "\"", true},
    };
    for (const Case& c : cases) {
        // A failed loadPlugin stops the script, so pluginInfo is reached in the loading cases
        // alone and its "1" confirms the load.
        const ProgramRun result = run(c.options, "loadPlugin " HOSTTEST_OWN_PLUGIN ";\n"
                                                 "print(`pluginInfo -q -loaded " HOSTTEST_OWN_PLUGIN "` + \"\\n\");\n");
        if (c.loads) {
            EXPECT_EQ(result.exitCode, 0) << c.options << "\n" << result.err;
            EXPECT_EQ(result.out, "1\n") << c.options;
        } else {
            EXPECT_EQ(result.exitCode, 1) << c.options;
            EXPECT_TRUE(
                contains(result.err, "Plug-in, \"" HOSTTEST_OWN_PLUGIN "\", was not found on MAYA_PLUG_IN_PATH."))
                << c.options << "\n"
                << result.err;
        }
    }
}

TEST_F(MayaHost, InjectedRegistrationFailureReachesThePlugin)
{
    // The option makes the plug-in's registerCommand call for hostTestEcho fail. Its
    // initializePlugin then returns that status, loadPlugin fails, and the print after it is not
    // reached.
    const ProgramRun result =
        run("-plugin-path \"" HOSTTEST_PLUGIN_DIR "\" -fail-registration registerCommand:hostTestEcho",
            "loadPlugin hosttest_plugin;\nprint \"not reached\\n\";\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    // This text comes from the plug-in's own status.perror call, the next one from the host's
    // loader; both must reach standard error.
    EXPECT_TRUE(contains(result.err, "registerCommand: (kFailure): Unexpected Internal Failure\n")) << result.err;
    EXPECT_TRUE(contains(result.err, "initializePlugin function failed (hosttest_plugin)")) << result.err;

    // The same plug-in without the injected failure, to show that the option caused it.
    const ProgramRun sound = run("-plugin-path \"" HOSTTEST_PLUGIN_DIR "\"",
                                 "loadPlugin hosttest_plugin;\nprint(`hostTestEcho -m ok` + \"\\n\");\n");
    EXPECT_EQ(sound.exitCode, 0) << sound.err;
    // The command shows its text with the prefix "echo: ", then returns it as its result for the
    // script to print. The flags left out give count 0, "off" and scale 0.
    EXPECT_EQ(sound.out, "echo: ok 0 off 0\nok 0 off 0\n");
}

}  // namespace
