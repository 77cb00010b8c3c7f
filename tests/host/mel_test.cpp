// MGlobal::executeCommand and the session time, through the interpreter.
#include <maya/MAnimControl.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <maya/MTime.h>
#include <maya/MTypes.h>

#include <gtest/gtest.h>

#include "host_test_support.h"
#include "mel/command_versions.h"
#include "mel/interpreter.h"
#include "openmaya/session.h"

namespace {

using host::MessageKind;
using hosttest::melResult;

// Runs MEL text through MGlobal::executeCommand and compares the returned status, the result, the
// session's message log and the captured streams. The fixture clears the log before each test,
// because the messages() helper reads what has gathered there and counts would otherwise include
// earlier tests. Text is compiled as a whole before it runs, so a syntax error leaves no trace of
// the statements before it, while a runtime error keeps their effects. The time test sets the
// session time from one side, C++ or MEL, and reads it from the other.
class ExecuteCommand : public ::testing::Test {
protected:
    void SetUp() override { host::messageLog().clear(); }
};

TEST_F(ExecuteCommand, ResultIsTheLastStatementsValueAsText)
{
    struct Case {
        const char* mel;
        const char* result;
    };
    const Case cases[] = {
        {"1 + 2", "3"},
        {"string $a = \"mesh\"; $a + \"Shape\"", "meshShape"},
        {"size(\"abcd\")", "4"},
        {"0.5 * 3", "1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(melResult(c.mel), c.result) << c.mel;
}

TEST_F(ExecuteCommand, NumericOverloads)
{
    int i = 0;
    double d = 0;
    EXPECT_TRUE(MGlobal::executeCommand("6 * 7", i));
    EXPECT_EQ(i, 42);
    // The 1.0 makes this a floating-point division. The quotient 0.25 is exact in binary, so it
    // can be compared with ==.
    EXPECT_TRUE(MGlobal::executeCommand("1.0 / 4", d, false, false));
    EXPECT_EQ(d, 0.25);
}

TEST_F(ExecuteCommand, AFailingStatementStopsTheTextAndFails)
{
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // The marker shows that a failing call leaves the caller's result as it was.
    MString result("untouched");
    const MStatus status = MGlobal::executeCommand("print \"before\\n\"; error \"boom\"; print \"after\\n\";", result);
    // Reading the captured text also ends the capture, which is done before the checks so that
    // their own failure output is not swallowed.
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, MS::kFailure);
    EXPECT_EQ(result, "untouched");
    EXPECT_EQ(hosttest::messages(MessageKind::Print), std::vector<std::string>{"before\n"});
    // ASSERT, not EXPECT, because the next line indexes element 0.
    ASSERT_EQ(hosttest::messages(MessageKind::Error).size(), 1u);
    EXPECT_NE(hosttest::messages(MessageKind::Error)[0].find("boom"), std::string::npos);
    EXPECT_NE(err.find("// Error: "), std::string::npos);
}

TEST_F(ExecuteCommand, TextThatDoesNotCompileRunsNothing)
{
    ::testing::internal::CaptureStderr();
    // The first statement is sound and would print; the second lacks its initial value. With no
    // Print message logged, the text was rejected before its first statement ran.
    const MStatus status = MGlobal::executeCommand("print \"ran\\n\"; int $x = ;");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, MS::kFailure);
    EXPECT_TRUE(hosttest::messages(MessageKind::Print).empty());
    EXPECT_EQ(hosttest::messages(MessageKind::Error).size(), 1u);
}

TEST_F(ExecuteCommand, DisplayEnabledEchoesTheCommand)
{
    ::testing::internal::CaptureStdout();
    // The echo is the command's text; its value, 2, is not printed.
    EXPECT_TRUE(MGlobal::executeCommand("1 + 1", true));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "1 + 1\n");
}

// The host speaks the MEL of its own version: each command of the table is
// there exactly when it appeared by then, and every command the host
// defines is in the table. A script written for a later Maya fails here as
// it would in this one.
TEST_F(ExecuteCommand, TheMelOfThisVersionAndNoLater)
{
    for (const mel::CommandVersion& entry : mel::commandVersions()) {
        // Compares in both directions: a command that is too new must be missing, and one that is
        // old enough must be there.
        EXPECT_EQ(host::interpreter().hasCommand(entry.name), entry.since <= MAYA_API_VERSION) << entry.name;
    }
    for (const std::string& name : host::interpreter().commandNames()) {
        const int since = mel::commandSince(name);
        EXPECT_TRUE(since >= 500 && since <= MAYA_API_VERSION) << name << " appeared in " << since;
    }
    EXPECT_FALSE(MGlobal::executeCommand("fileDialog2 -fileMode 1;"));
    // A command newer than the host is reported just like an unknown name, with the line it stands
    // on.
    EXPECT_EQ(hosttest::messages(MessageKind::Error),
              std::vector<std::string>{"line 1: Cannot find procedure \"fileDialog2\"."});
}

TEST(AnimControl, CurrentTimeIsTheInterpretersTime)
{
    ASSERT_TRUE(MAnimControl::setCurrentTime(MTime(12.0)));
    EXPECT_EQ(melResult("currentTime -q"), "12");
    // Now the other direction: MEL sets the time and the C++ side reads it.
    ASSERT_TRUE(hosttest::mel("currentTime 7.5"));
    EXPECT_EQ(MAnimControl::currentTime().value(), 7.5);
    EXPECT_EQ(MAnimControl::currentTime().unit(), MTime::kFilm);
    // Truncated toward zero, as the capture command takes its frame.
    EXPECT_EQ(static_cast<int>(MAnimControl::currentTime().value()), 7);

    ASSERT_TRUE(MAnimControl::setMinMaxTime(MTime(3.0), MTime(30.0)));
    EXPECT_EQ(MAnimControl::minTime().value(), 3.0);
    EXPECT_EQ(MAnimControl::maxTime().value(), 30.0);
    // A maximum below the minimum, here 4 under 5, is refused with a status.
    EXPECT_EQ(MAnimControl::setMinMaxTime(MTime(5.0), MTime(4.0)), MS::kInvalidParameter);
}

}  // namespace
