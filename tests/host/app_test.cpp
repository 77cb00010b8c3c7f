// The mayahost application, run as a user runs it: exit codes, where
// messages go, and what each option sets.
#include <gtest/gtest.h>

#include <string>

#include "executable_folder.h"
#include "host_test_support.h"

namespace {

using hosttest::ProgramRun;

std::string mayahostPath() {
#if defined(_WIN32)
    return host::executableFolder() + "/mayahost.exe";
#else
    return host::executableFolder() + "/mayahost";
#endif
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class MayaHost : public ::testing::Test {
protected:
    void SetUp() override { folder_ = hosttest::makeTempFolder(); }

    // Runs mayahost with `options`; a non-empty `script` is written to a file
    // in the test's folder and given as the script to run.
    ProgramRun run(const std::string& options, const std::string& script = "") {
        std::string line = "\"" + mayahostPath() + "\" " + options;
        if (!script.empty()) {
            const std::string path = folder_ + "/script.mel";
            hosttest::writeFile(path, script);
            line += " \"" + path + "\"";
        }
        return hosttest::runProgram(line, folder_);
    }

    std::string folder_;
};

TEST_F(MayaHost, ExitCodesAndMessageStreams) {
    struct Case {
        const char* script;
        int exitCode;
        const char* out;
        const char* err;
    };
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
            EXPECT_EQ(result.err.rfind(c.exitCode ? "// Error: " : "// Warning: ", 0), 0u) << result.err;
            EXPECT_TRUE(contains(result.err, c.err)) << c.script << "\n" << result.err;
        } else {
            EXPECT_EQ(result.err, "") << c.script;
        }
    }
}

TEST_F(MayaHost, UsageErrorsExitWithTwo) {
    const char* const commandLines[] = {"", "-bogus -c 1", "-time abc -c 1", "-c", "-workspace /no/such/dir -c 1",
                                        "/no/such/script.mel", "-fail-registration oops -c 1"};
    for (const char* options : commandLines) {
        const ProgramRun result = run(options);
        EXPECT_EQ(result.exitCode, 2) << options;
        EXPECT_TRUE(contains(result.err, "mayahost: ")) << options;
        EXPECT_EQ(result.out, "") << options;
    }
    const ProgramRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help.out, "usage: mayahost"));
    EXPECT_TRUE(contains(help.out, "-fail-registration KIND:NAME"));
}

TEST_F(MayaHost, BatchStopsAtTheFirstFailingTextAnInteractiveSessionGoesOn) {
    const std::string texts = "-c \"print 1\" -c \"error 2\" -c \"print 3\"";
    const ProgramRun batch = run(texts);
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_EQ(batch.out, "1");
    const ProgramRun session = run("-ui " + texts);
    EXPECT_EQ(session.exitCode, 1);
    EXPECT_EQ(session.out, "13");
}

TEST_F(MayaHost, OptionsSetTheSession) {
    const std::string workspace = hosttest::makeTempFolder();
    const std::string scripts = hosttest::makeTempFolder();
    hosttest::writeFile(scripts + "/helper.mel", "global proc helperSays() { print \"helped\\n\"; }\n");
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
    const std::string leaf = workspace.substr(workspace.find_last_of('/'));
    EXPECT_TRUE(contains(result.out, "0\n12\n")) << result.out;
    EXPECT_TRUE(contains(result.out, leaf + "\nMayaWindow\nYes\nhelped\n")) << result.out;
}

TEST_F(MayaHost, InjectedRegistrationFailureReachesThePlugin) {
    const ProgramRun result = run("-plugin-path \"" HOSTTEST_PLUGIN_DIR "\" -fail-registration registerCommand:hostTestEcho",
                                  "loadPlugin hosttest_plugin;\nprint \"not reached\\n\";\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(contains(result.err, "registerCommand: (kFailure): Unexpected Internal Failure\n")) << result.err;
    EXPECT_TRUE(contains(result.err, "initializePlugin function failed (hosttest_plugin)")) << result.err;

    const ProgramRun sound = run("-plugin-path \"" HOSTTEST_PLUGIN_DIR "\"",
                                 "loadPlugin hosttest_plugin;\nprint(`hostTestEcho -m ok` + \"\\n\");\n");
    EXPECT_EQ(sound.exitCode, 0) << sound.err;
    EXPECT_EQ(sound.out, "echo: ok 0 off 0\nok 0 off 0\n");
}

}  // namespace
