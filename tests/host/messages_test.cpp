// Messages as the Script Editor shows them, MStatus texts and perror.
#include <maya/MGlobal.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <gtest/gtest.h>

#include "host_test_support.h"
#include "openmaya/session.h"

namespace {

using host::MessageKind;

// Empties the session's log before each test, since the checks below compare its whole content or
// read entries by index.
class Messages : public ::testing::Test {
protected:
    void SetUp() override { host::messageLog().clear(); }
};

TEST_F(Messages, DisplayCallsAreShownDecoratedAndLoggedRaw)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    MGlobal::displayError("no mesh selected");
    MGlobal::displayWarning("frame out of range");
    MGlobal::displayInfo("morlak writes a.1.mcf");
    // Both captures end before the first check, because a failure reported while standard output
    // is captured would not reach the test's own output.
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();

    // Errors and warnings go to standard error between slashes, info goes to standard output as it
    // is. The order of the two lines on standard error is the order of the calls.
    EXPECT_EQ(err, "// Error: no mesh selected //\n// Warning: frame out of range //\n");
    EXPECT_EQ(out, "morlak writes a.1.mcf\n");
    const auto& log = host::messageLog().entries();
    // Stops the test on a wrong count, as the checks below index the first three entries.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, MessageKind::Error);
    EXPECT_EQ(log[0].text, "no mesh selected");
    EXPECT_EQ(log[1].kind, MessageKind::Warning);
    EXPECT_EQ(log[1].text, "frame out of range");
    EXPECT_EQ(log[2].kind, MessageKind::Info);
    EXPECT_EQ(log[2].text, "morlak writes a.1.mcf");
}

TEST_F(Messages, PerrorWritesTextAndStatusToStandardErrorAndTheLog)
{
    ::testing::internal::CaptureStderr();
    // The output is the caller's text, a colon and the status text. A plain literal and an MString
    // are both accepted. The line end belongs to standard error only; the logged text has none.
    MStatus(MS::kFailure).perror("registerCommand");
    MStatus(MS::kInvalidParameter).perror(MString("deregisterNode"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "registerCommand: (kFailure): Unexpected Internal Failure\n"
                   "deregisterNode: (kInvalidParameter): Object does not exist\n");
    EXPECT_EQ(hosttest::messages(MessageKind::Perror),
              (std::vector<std::string>{"registerCommand: (kFailure): Unexpected Internal Failure",
                                        "deregisterNode: (kInvalidParameter): Object does not exist"}));
}

TEST(Status, CodesTextsAndTruth)
{
    struct Case {
        MS::MStatusCode code;
        int value;
        const char* text;
    };
    // The number of each code is pinned as well as its text, so reordering the codes fails here.
    // The texts are compared whole, including the code's name in parentheses.
    const Case cases[] = {
        {MS::kSuccess, 0, "(kSuccess): No Error"},
        {MS::kFailure, 1, "(kFailure): Unexpected Internal Failure"},
        {MS::kInsufficientMemory, 2, "(kInsufficientMemory): Insufficient Memory"},
        {MS::kInvalidParameter, 3, "(kInvalidParameter): Object does not exist"},
        {MS::kLicenseFailure, 4, "(kLicenseFailure): Licensing Failure"},
        {MS::kUnknownParameter, 5, "(kUnknownParameter): Unknown Parameter"},
        {MS::kNotImplemented, 6, "(kNotImplemented): Not Implemented"},
        {MS::kNotFound, 7, "(kNotFound): Not Found"},
        {MS::kEndOfFile, 8, "(kEndOfFile): End of File"},
    };
    for (const Case& c : cases) {
        const MStatus status(c.code);
        EXPECT_EQ(static_cast<int>(status.statusCode()), c.value);
        EXPECT_EQ(status.errorString(), c.text);
        // A status is true on success, the reverse of its numeric value: code 0 converts to true
        // and codes 1 to 8 to false. This is what lets the tests pass a status straight to
        // EXPECT_TRUE.
        EXPECT_EQ(static_cast<bool>(status), c.value == 0) << c.text;
        EXPECT_EQ(status.error(), c.value != 0) << c.text;
    }
    EXPECT_EQ(MStatus::kUnknownParameter, MS::kUnknownParameter);
    // A status can be made directly from a code, and clear turns the failure back into success.
    MStatus status = MStatus::kFailure;
    status.clear();
    EXPECT_TRUE(status);
}

}  // namespace
