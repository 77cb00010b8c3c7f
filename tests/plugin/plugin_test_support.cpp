/*
 * Runs MEL for the plug-in tests in two ways: through a separate mayahost process given a script
 * file, or in this process's one host interpreter. For the second way the plug-in is loaded once
 * per suite, and each test then resets the scene, dialog answers, workspace, playback range and
 * message log. The interpreter outlives each test, so whatever a test changes beyond these stays
 * for the next one unless its own fixture restores it.
 */
#include "plugin_test_support.h"

#include <memory>

#include <sys/stat.h>

#include "executable_folder.h"
#include "openmaya/session.h"

#if defined(_WIN32)
#include <direct.h>
#endif

namespace plugintest {

const char* pluginName()
{
    return PLUGIN_TEST_NAME;
}
const char* pluginFile()
{
    return PLUGIN_TEST_FILE;
}
const char* scriptsFolder()
{
    return PLUGIN_TEST_SCRIPTS_DIR;
}
const char* apiVersion()
{
    return PLUGIN_TEST_API_VERSION;
}

hosttest::ProgramRun runMayahost(const std::string& options, const std::string& script, const std::string& folder)
{
#if defined(_WIN32)
    const std::string program = host::executableFolder() + "/mayahost.exe";
#else
    const std::string program = host::executableFolder() + "/mayahost";
#endif
    // The name is fixed, so runs that share a folder share this file and must not overlap.
    const std::string scriptPath = folder + "/script.mel";
    hosttest::writeFile(scriptPath, script);
    // The host searches a bare name on MAYA_PLUG_IN_PATH alone.
    const std::string file = pluginFile();
    // Cuts at the last separator of either kind: "/a/b/x.so" gives "/a/b".
    const std::string pluginFolder = file.substr(0, file.find_last_of("/\\"));
    // Both paths are quoted here, but options goes in as it stands, so callers quote any path
    // inside it.
    return hosttest::runProgram(
        "\"" + program + "\" -plugin-path \"" + pluginFolder + "\" " + options + " \"" + scriptPath + "\"", folder);
}

std::string makeAwkwardFolder(const std::string& parent)
{
#if defined(_WIN32)
    const std::string folder = parent + "/it's odd; x $y";
    const bool made = _mkdir(folder.c_str()) == 0;
#else
    const std::string folder = parent + "/it's \"odd\"; x \\ $y";
    const bool made = mkdir(folder.c_str(), 0700) == 0;
#endif
    // An ASSERT cannot be used in a function that returns a value, so the path is returned even
    // when the folder was not made.
    EXPECT_TRUE(made) << "cannot make " << folder;
    return folder;
}

std::vector<std::string> messagesWith(host::MessageKind kind, const std::string& part)
{
    std::vector<std::string> found;
    for (const std::string& text : hosttest::messages(kind)) {
        // A case-sensitive substring match; an empty part matches every message of the kind.
        if (text.find(part) != std::string::npos) {
            found.push_back(text);
        }
    }
    return found;
}

void PluginSession::SetUpTestSuite()
{
    mel::Interpreter& interp = host::interpreter();
    // Mode and script path come before the load, because loading is what builds the menu.
    interp.batch = false;
    interp.scriptPaths = {scriptsFolder()};
    ASSERT_TRUE(mel(std::string("loadPlugin \"") + pluginFile() + "\""));
}

void PluginSession::TearDownTestSuite()
{
    // Nodes of the plug-in's type would keep it from being removed.
    mel("file -new -f");
    EXPECT_TRUE(mel(std::string("unloadPlugin ") + pluginName()));
    host::interpreter().batch = true;
}

void PluginSession::SetUp()
{
    mel::Interpreter& interp = host::interpreter();
    ASSERT_TRUE(mel("file -new -f"));
    interp.dialogAnswers.clear();
    interp.batch = false;
    workspace = hosttest::makeTempFolder();
    dataFolder = workspace + "/data";
#if defined(_WIN32)
    ASSERT_EQ(_mkdir(dataFolder.c_str()), 0);
#else
    ASSERT_EQ(mkdir(dataFolder.c_str(), 0700), 0);
#endif
    interp.workspaceRoot = workspace;
    interp.playbackMin = 1;
    interp.playbackMax = 24;
    interp.setCurrentTime(1);
    // Earlier dialogs stay in the interpreter's list, so its length now marks where this test's
    // begin: with 3 here and 5 later, dialogsShown returns the last 2.
    firstDialog_ = interp.dialogs().size();
    // Cleared last, so that messages from the reset above do not count against the test.
    host::messageLog().clear();
}

void PluginSession::TearDown()
{
    // Whatever a test left open or unanswered must not reach the next one.
    mel::Interpreter& interp = host::interpreter();
    interp.dialogAnswers.clear();
    mel("progressWindow -endProgress");
}

bool PluginSession::mel(const std::string& text)
{
    return hosttest::mel(text);
}

std::string PluginSession::melString(const std::string& text)
{
    return hosttest::melResult(text);
}

void PluginSession::answer(const std::vector<std::string>& answers)
{
    for (const std::string& text : answers) {
        host::interpreter().dialogAnswers.push_back(text);
    }
}

bool PluginSession::runMenuItem(const std::string& item)
{
    // The backquotes fetch the item's command text and eval runs it, so a failure in either makes
    // this false.
    return mel("eval(`menuItem -query -command " + item + "`)");
}

std::vector<mel::UiEntry> PluginSession::dialogsShown() const
{
    const std::vector<mel::UiEntry>& all = host::interpreter().dialogs();
    return std::vector<mel::UiEntry>(all.begin() + static_cast<std::ptrdiff_t>(firstDialog_), all.end());
}

}  // namespace plugintest
