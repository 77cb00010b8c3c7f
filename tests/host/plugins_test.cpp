// Loading and unloading plug-ins, and their registrations, through MEL as a
// user or a script does it. The test plug-ins are built from
// test_plugin.cpp: hosttest_plugin (sound), hosttest_twin (registers the
// same command again), hosttest_wrongapi (exports MApiVersion "123"),
// hosttest_initfail (its initializePlugin fails after registering), and
// hosttest_partial (a sound one, kept for a test that leaves it stuck).
#include <gtest/gtest.h>

#include <string>

#include "host_test_support.h"
#include "openmaya/fault_injection.h"
#include "openmaya/plugin_manager.h"
#include "openmaya/session.h"

namespace {

using host::MessageKind;
using hosttest::mel;
using hosttest::melResult;
using hosttest::messages;

// Builds the full path with a forward slash and the host's own suffix. Tests compare it letter for
// letter with what pluginInfo -path returns, so its form matters.
std::string pluginPath(const std::string& name)
{
    return std::string(HOSTTEST_PLUGIN_DIR) + "/" + name + host::pluginSuffix();
}

bool has(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& text : texts) {
        if (text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Loaded plug-ins, the log and the armed failures all outlive a single test, so the fixture resets
// them around each one.
class Plugins : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::messageLog().clear();
        host::clearInjectedFailures();
    }
    void TearDown() override
    {
        // hosttest_partial is left out because its test makes it impossible to unload. The unload
        // is a plain one, which is refused while nodes of the plug-in's types exist, so a test
        // that creates nodes has to remove them itself.
        for (const char* name : {"hosttest_plugin", "hosttest_twin"}) {
            if (melResult(std::string("pluginInfo -q -loaded ") + name) == "1") {
                mel(std::string("unloadPlugin ") + name);
            }
        }
        host::clearInjectedFailures();
    }
    bool load(const std::string& name) { return mel("loadPlugin \"" + pluginPath(name) + "\""); }
    std::string loaded(const std::string& name) { return melResult("pluginInfo -q -loaded " + name); }
};

TEST_F(Plugins, LoadRegistersUnloadRemoves)
{
    // The result is the plug-in's name, with the folder and the suffix taken off.
    EXPECT_EQ(melResult("loadPlugin \"" + pluginPath("hosttest_plugin") + "\""), "hosttest_plugin");
    EXPECT_EQ(loaded("hosttest_plugin"), "1");
    EXPECT_EQ(melResult("pluginInfo -q -vendor hosttest_plugin"), "Host Tests");
    EXPECT_EQ(melResult("pluginInfo -q -version hosttest_plugin"), "2.0");
    EXPECT_EQ(melResult("pluginInfo -q -path hosttest_plugin"), pluginPath("hosttest_plugin"));
    EXPECT_EQ(melResult("pluginInfo -q -command hosttest_plugin"), "hostTestEcho");
    EXPECT_EQ(melResult("pluginInfo -q -dependNode hosttest_plugin"), "hostTestNode");

    // The command answers with message, count, on or off, and scale. The next call uses the
    // function form with quoted words, and the two flags it leaves out show as "off" and "0".
    EXPECT_EQ(melResult("hostTestEcho -m hi -count 3 -on yes -s 0.5"), "hi 3 on 0.5");
    EXPECT_EQ(melResult("hostTestEcho(\"-message\", \"a b\", \"-c\", 2)"), "a b 2 off 0");
    EXPECT_TRUE(has(messages(MessageKind::Info), "echo: hi 3 on 0.5"));

    EXPECT_TRUE(mel("unloadPlugin hosttest_plugin"));
    EXPECT_EQ(loaded("hosttest_plugin"), "0");
    EXPECT_FALSE(mel("hostTestEcho"));
    // The host warns about registrations a plug-in leaves behind, so an empty list means the
    // plug-in removed its own.
    EXPECT_TRUE(messages(MessageKind::Warning).empty());
}

TEST_F(Plugins, CommandArgumentsAreCheckedBeforeDoIt)
{
    ASSERT_TRUE(load("hosttest_plugin"));
    // Drops the messages of the load, so that any info text found at the end must come from the
    // invocations below.
    host::messageLog().clear();
    // Invocations and errors are paired by index, and the loop's bound of 3 has to follow the
    // length of both arrays.
    const char* const invocations[] = {"hostTestEcho -x", "hostTestEcho -c 2.5", "hostTestEcho -m"};
    const char* const errors[] = {"Invalid flag '-x'", "Flag '-c' needs an argument of type int",
                                  "Flag '-m' needs an argument of type string"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(mel(invocations[i])) << invocations[i];
        EXPECT_TRUE(has(messages(MessageKind::Error), errors[i])) << invocations[i];
    }
    EXPECT_TRUE(messages(MessageKind::Info).empty()) << "doIt ran";
}

TEST_F(Plugins, MelRunFromADoItNestsIntoTheCallersScript)
{
    ASSERT_TRUE(load("hosttest_plugin"));
    // The inner command's result does not replace the outer one's.
    EXPECT_EQ(melResult("hostTestEcho -c 1 -evaluate \"hostTestEcho -m inner -c 2\""), "inner 2 off 0 1 off 0");
    host::messageLog().clear();
    // The inner error fails only the nested text. The outer command puts "failed" in the message's
    // place and succeeds itself, so the script goes on to its last value. The tripled backslashes
    // carry the quotes through both the C++ and the MEL string.
    EXPECT_EQ(melResult("hostTestEcho -evaluate \"error \\\"inner\\\"\"; print \"went on\\n\"; \"done\""), "done");
    EXPECT_EQ(messages(MessageKind::Print), std::vector<std::string>{"went on\n"});
    EXPECT_TRUE(has(messages(MessageKind::Info), "echo: failed 0 off 0"));
}

TEST_F(Plugins, AFailingDoItStopsTheScript)
{
    ASSERT_TRUE(load("hosttest_plugin"));
    host::messageLog().clear();
    EXPECT_FALSE(mel("hostTestEcho -fail; print \"after\\n\";"));
    EXPECT_TRUE(messages(MessageKind::Print).empty());
    // catch turns the failure into the value 1, so the text as a whole succeeds.
    EXPECT_EQ(melResult("catch(`hostTestEcho -fail`)"), "1");
}

TEST_F(Plugins, BareNamesAreSearchedOnThePluginPath)
{
    // MAYA_PLUG_IN_PATH names the test plug-in folder (set by the test's
    // environment).
    EXPECT_EQ(melResult("loadPlugin hosttest_plugin"), "hosttest_plugin");
    // The search has to end at the same path that a load by full path reports.
    EXPECT_EQ(melResult("pluginInfo -q -path hosttest_plugin"), pluginPath("hosttest_plugin"));
    // Loaded already: left as it is.
    EXPECT_EQ(melResult(std::string("loadPlugin hosttest_plugin") + host::pluginSuffix()), "hosttest_plugin");
    // unloadPlugin, like loadPlugin, accepts the file name with its suffix as well as the bare
    // name.
    EXPECT_TRUE(mel(std::string("unloadPlugin hosttest_plugin") + host::pluginSuffix()));
    EXPECT_EQ(loaded("hosttest_plugin"), "0");
}

TEST_F(Plugins, RefusedLoadsSayWhyAndLeaveNothing)
{
    struct Case {
        std::string target;
        std::string error;
    };
    // The hosttest_initfail row has to stay last: each round clears the log first, and the warning
    // checked after the loop is read from what the final round left.
    const Case cases[] = {
        {"hosttest_nosuch", "Plug-in, \"hosttest_nosuch\", was not found on MAYA_PLUG_IN_PATH."},
        {"/no/such/folder/x", "Plug-in, \"/no/such/folder/x\", was not found on MAYA_PLUG_IN_PATH."},
        {pluginPath("hosttest_wrongapi"),
         std::string("Plug-in \"hosttest_wrongapi\" was built for API version \"123\", but this host's is \"") +
             host::hostApiVersion() + "\"."},
        {pluginPath("hosttest_initfail"), "initializePlugin function failed (hosttest_initfail)"},
    };
    for (const Case& c : cases) {
        host::messageLog().clear();
        EXPECT_FALSE(mel("loadPlugin \"" + c.target + "\"")) << c.target;
        EXPECT_TRUE(has(messages(MessageKind::Error), c.error)) << c.target;
        // The lookup is given the target as it was typed, be it a name or a path.
        EXPECT_EQ(host::findLoadedPlugin(c.target), nullptr) << c.target;
        // Matters most for the last row, whose plug-in had already registered this command when it
        // failed.
        EXPECT_FALSE(mel("hostTestEcho")) << c.target;
    }
    // What the failed initializePlugin had registered is named, then removed.
    EXPECT_TRUE(has(messages(MessageKind::Warning),
                    "Plug-in \"hosttest_initfail\" left command \"hostTestEcho\" registered; removed"));
}

TEST_F(Plugins, ACommandNameCanBeRegisteredOnce)
{
    ASSERT_TRUE(load("hosttest_plugin"));
    host::messageLog().clear();
    EXPECT_FALSE(load("hosttest_twin"));
    EXPECT_TRUE(has(messages(MessageKind::Error), "\"hostTestEcho\""));
    // The whole list is compared, so the refused registration must be reported exactly once.
    EXPECT_EQ(messages(MessageKind::Perror),
              std::vector<std::string>{"registerCommand: (kFailure): Unexpected Internal Failure"});
    EXPECT_TRUE(has(messages(MessageKind::Error), "initializePlugin function failed (hosttest_twin)"));
    EXPECT_EQ(loaded("hosttest_twin"), "0");
    // The first owner keeps it.
    EXPECT_EQ(melResult("hostTestEcho -m still"), "still 0 off 0");
}

TEST_F(Plugins, InjectedRegistrationFailuresFailTheLoad)
{
    struct Case {
        const char* kind;
        const char* name;
        const char* perror;
        bool commandLeftBehind;
    };
    // The plug-in registers its command before its node type. A failure at the command leaves
    // nothing to clean up; a failure at the node leaves the command, which the host removes with a
    // warning.
    const Case cases[] = {
        {"registerCommand", "hostTestEcho", "registerCommand: (kFailure): Unexpected Internal Failure", false},
        {"registerNode", "hostTestNode", "registerNode: (kFailure): Unexpected Internal Failure", true},
    };
    for (const Case& c : cases) {
        host::messageLog().clear();
        // Arms a single failure for this kind and name; a false return would mean nothing was
        // armed, and the rest of the round would test nothing.
        ASSERT_TRUE(host::failNextRegistration(c.kind, c.name));
        EXPECT_FALSE(load("hosttest_plugin")) << c.kind;
        EXPECT_EQ(messages(MessageKind::Perror), std::vector<std::string>{c.perror}) << c.kind;
        EXPECT_TRUE(has(messages(MessageKind::Error), std::string(c.kind) + " \"" + c.name + "\" failed"));
        EXPECT_TRUE(has(messages(MessageKind::Error), "initializePlugin function failed (hosttest_plugin)"));
        EXPECT_EQ(has(messages(MessageKind::Warning), "left command \"hostTestEcho\""), c.commandLeftBehind);
        EXPECT_EQ(loaded("hosttest_plugin"), "0") << c.kind;
        // Used up: the next load goes through.
        EXPECT_TRUE(load("hosttest_plugin")) << c.kind;
        // The next round needs the plug-in unloaded, or its load would find it in place and
        // register nothing.
        EXPECT_TRUE(mel("unloadPlugin hosttest_plugin")) << c.kind;
    }
    // An unknown kind or an empty name is turned down.
    EXPECT_FALSE(host::failNextRegistration("registerSomething", "x"));
    EXPECT_FALSE(host::failNextRegistration("registerNode", ""));
}

TEST_F(Plugins, AFailedUninitializeLeavesThePluginLoaded)
{
    ASSERT_TRUE(load("hosttest_plugin"));
    host::messageLog().clear();
    // The command is the first thing uninitializePlugin removes, so failing there leaves every
    // registration in place. That is why the command still answers below, and why the second
    // unload, with the failure used up, goes through.
    ASSERT_TRUE(host::failNextRegistration("deregisterCommand", "hostTestEcho"));
    EXPECT_FALSE(mel("unloadPlugin hosttest_plugin"));
    EXPECT_EQ(messages(MessageKind::Perror),
              std::vector<std::string>{"deregisterCommand: (kFailure): Unexpected Internal Failure"});
    EXPECT_TRUE(has(messages(MessageKind::Error), "uninitializePlugin function failed (hosttest_plugin)"));
    EXPECT_EQ(loaded("hosttest_plugin"), "1");
    EXPECT_EQ(melResult("hostTestEcho -m alive"), "alive 0 off 0");
    EXPECT_TRUE(mel("unloadPlugin hosttest_plugin"));
}

// Unloading under a node of the plug-in's type would deregister its command
// and then fail at the type, stranding it; the host refuses before that.
TEST_F(Plugins, APluginInUseIsNotUnloadedUntilItsNodesGo)
{
    // The three ways out of the refusal: deleting both nodes by name first, or letting -force or
    // its short form -f do it.
    const char* const clearings[] = {"delete hostTestNode1 keep; unloadPlugin hosttest_plugin;",
                                     "unloadPlugin -force hosttest_plugin;", "unloadPlugin -f hosttest_plugin;"};
    for (const char* clearing : clearings) {
        ASSERT_TRUE(load("hosttest_plugin"));
        // The first node gets the automatic name hostTestNode1 and the second is named keep; the
        // refusal is expected to list both in this order.
        ASSERT_TRUE(mel("createNode hostTestNode; createNode -n keep hostTestNode;")) << clearing;
        host::messageLog().clear();
        EXPECT_FALSE(mel("unloadPlugin hosttest_plugin"));
        EXPECT_EQ(messages(MessageKind::Error),
                  std::vector<std::string>{"line 1: Plug-in \"hosttest_plugin\" is in use and cannot be unloaded: "
                                           "the scene holds 2 nodes of its types (\"hostTestNode1\", \"keep\"); "
                                           "unloadPlugin -force deletes them."});
        EXPECT_TRUE(messages(MessageKind::Perror).empty()) << "uninitializePlugin was called";
        // The refusal must come before any deregistering, so the command and the node type are
        // both still there.
        EXPECT_EQ(melResult("hostTestEcho -m intact"), "intact 0 off 0");
        EXPECT_EQ(melResult("pluginInfo -q -dependNode hosttest_plugin"), "hostTestNode");

        EXPECT_TRUE(mel(clearing)) << clearing;
        EXPECT_EQ(loaded("hosttest_plugin"), "0") << clearing;
        EXPECT_EQ(melResult("objExists keep"), "0") << clearing;
        EXPECT_TRUE(messages(MessageKind::Warning).empty()) << clearing;
    }
    // Unloaded cleanly, so it loads again and works.
    ASSERT_TRUE(load("hosttest_plugin"));
    // The number starts at 1 again because no node of the earlier rounds is left.
    EXPECT_EQ(melResult("createNode hostTestNode"), "hostTestNode1");
    // -force is needed because the node just made is still in the scene; the plain unload in
    // TearDown would be refused.
    EXPECT_TRUE(mel("unloadPlugin -force hosttest_plugin"));
}

// Leaves hosttest_partial stuck with the node type "hostTestNode", so the
// tests that load hosttest_plugin come before it.
TEST_F(Plugins, APartlyDeregisteredPluginCannotDeregisterTwice)
{
    ASSERT_TRUE(load("hosttest_partial"));
    host::messageLog().clear();
    // The command goes first and without trouble, then the node type fails, which leaves the
    // plug-in half deregistered.
    ASSERT_TRUE(host::failNextRegistration("deregisterNode", "hostTestNode"));
    EXPECT_FALSE(mel("unloadPlugin hosttest_partial"));
    EXPECT_EQ(messages(MessageKind::Perror),
              std::vector<std::string>{"deregisterNode: (kFailure): Unexpected Internal Failure"});
    EXPECT_EQ(loaded("hosttest_partial"), "1");
    // The two lists show the halfway state: no command any more, but the node type still held.
    EXPECT_EQ(melResult("pluginInfo -q -command hosttest_partial"), "");
    EXPECT_EQ(melResult("pluginInfo -q -dependNode hosttest_partial"), "hostTestNode");
    // Its command is gone, so the next uninitialize fails at once.
    host::messageLog().clear();
    EXPECT_FALSE(mel("unloadPlugin hosttest_partial"));
    EXPECT_TRUE(has(messages(MessageKind::Error),
                    "Cannot deregister command \"hostTestEcho\": plug-in \"hosttest_partial\" has not registered it"));
    EXPECT_EQ(loaded("hosttest_partial"), "1");
}

TEST_F(Plugins, UnloadAndInfoOfAPluginNotLoaded)
{
    EXPECT_FALSE(mel("unloadPlugin hosttest_nosuch"));
    EXPECT_TRUE(has(messages(MessageKind::Error), "Plug-in \"hosttest_nosuch\" is not loaded."));
    // Asking whether an unknown plug-in is loaded is a valid question answered with "0", while
    // asking for its vendor fails.
    EXPECT_EQ(loaded("hosttest_nosuch"), "0");
    EXPECT_FALSE(mel("pluginInfo -q -vendor hosttest_nosuch"));
    // The host's own commands refuse an unknown flag with the same wording as a plug-in's command
    // does.
    EXPECT_FALSE(mel("loadPlugin -bogus hosttest_plugin"));
    EXPECT_TRUE(has(messages(MessageKind::Error), "Invalid flag '-bogus'"));
}

}  // namespace
