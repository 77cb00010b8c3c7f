// Shared by the plug-in tests: which plug-in this build made, mayahost runs,
// the in-process host session with the plug-in loaded, and a folder whose
// name would break any MEL that pasted it into code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_test_support.h"
#include "mel/interpreter.h"
#include "meshcache/cache_frame.h"
#include "openmaya/message_log.h"
#include "testsupport/file_contents.h"
#include "testsupport/frame_files.h"

namespace plugintest {

// "morlak_demo_win_7" and its file, for this build's API version.
const char* pluginName();
const char* pluginFile();
// The folder the build copies morlakMenus.mel into.
const char* scriptsFolder();
// "700" and the like.
const char* apiVersion();

// mayahost of this API version, started with `options` and the MEL `script`
// (written to a file in `folder`), the plug-in's folder on its plug-in path.
hosttest::ProgramRun runMayahost(const std::string& options, const std::string& script, const std::string& folder);

// A folder made inside `parent` whose name holds a quote, a double quote (not
// on Windows, whose file names cannot), a semicolon, a backslash (Linux) and a
// dollar sign: pasted into MEL, it would end a string and run what follows.
std::string makeAwkwardFolder(const std::string& parent);

// Anything at `path`, and the whole frame file (a failure of the test when
// it does not read).
using testsupport::pathExists;
using testsupport::readFrame;

// Texts of the logged messages of one kind that contain `part`.
std::vector<std::string> messagesWith(host::MessageKind kind, const std::string& part);

// The plug-in loaded into this process's host session, in interactive mode
// (the main window exists) with the menu script on the script path. Each
// test starts from an empty scene, an empty answer queue and log, and a
// workspace of its own with a data/ folder.
class PluginSession : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs MEL; false when a statement failed.
    static bool mel(const std::string& text);
    static std::string melString(const std::string& text);
    // Queues answers for the dialogs to come, in order.
    static void answer(const std::vector<std::string>& answers);
    // Runs the command of one of the menu's items, as choosing it does.
    static bool runMenuItem(const std::string& item);
    // The dialogs shown since the test began, oldest first.
    std::vector<mel::UiEntry> dialogsShown() const;

    std::string workspace;   // forward slashes
    std::string dataFolder;  // workspace + "/data"

private:
    std::size_t firstDialog_ = 0;
};

}  // namespace plugintest
