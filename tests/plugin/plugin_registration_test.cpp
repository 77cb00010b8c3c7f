// Loading and unloading the plug-in in mayahost, as a user does it: what it
// registers and in which order, the menus it builds, and what stays behind
// when the host refuses one step. The order shows in what a refused step
// leaves: each step runs only once those before it succeeded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_test_support.h"

namespace {

// Helpers for the scripts: each prints one line per step, so a run's output
// is the story of its load and unload.
std::string prelude()
{
    const std::string plugin = plugintest::pluginName();
    return "proc tryLoad() { print (\"load \" + !catch(`loadPlugin " + plugin +
           "`) + \"\\n\"); }\n"
           "proc tryUnload() { print (\"unload \" + !catch(`unloadPlugin " +
           plugin +
           "`) + \"\\n\"); }\n"
           "proc report() {\n"
           "    string $commands = \"-\";\n"
           "    string $nodes = \"-\";\n"
           "    int $loaded = `pluginInfo -query -loaded " +
           plugin +
           "`;\n"
           "    if ($loaded) {\n"
           "        $commands = stringArrayToString(`pluginInfo -query -command " +
           plugin +
           "`, \" \");\n"
           "        $nodes = stringArrayToString(`pluginInfo -query -dependNode " +
           plugin +
           "`, \" \");\n"
           "    }\n"
           "    print (\"loaded \" + $loaded + \", commands [\" + $commands + \"], nodes [\" + $nodes\n"
           "           + \"], menu \" + `menu -exists meshCacheMenu` + \"\\n\");\n"
           "}\n";
}

const char* const kAllRegistered = "loaded 1, commands [morlak obj2mcf], nodes [meshCacheNode], menu 1\n";
const char* const kNoneLoaded = "loaded 0, commands [-], nodes [-], menu 0\n";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class PluginRegistration : public ::testing::Test {
protected:
    void SetUp() override { folder_ = hosttest::makeTempFolder(); }

    hosttest::ProgramRun run(const std::string& options, const std::string& steps)
    {
        return plugintest::runMayahost(options, prelude() + steps, folder_);
    }
    std::string withScripts(const std::string& options) const
    {
        return options + " -script-path \"" + plugintest::scriptsFolder() + "\"";
    }
    std::string failed(const std::string& entryPoint) const
    {
        return entryPoint + " function failed (" + plugintest::pluginName() + ")";
    }
    std::string leftBehind(const std::string& what) const
    {
        return std::string("Plug-in \"") + plugintest::pluginName() + "\" left " + what + " registered; removed";
    }

    std::string folder_;
};

TEST_F(PluginRegistration, LoadRegistersAndBuildsTheMenuUnloadRemovesBoth)
{
    const hosttest::ProgramRun result =
        run(withScripts("-ui"), "tryLoad; report;\n"
                                "print (`pluginInfo -query -vendor " +
                                    std::string(plugintest::pluginName()) +
                                    "` + \"|\"\n"
                                    "       + `pluginInfo -query -version " +
                                    plugintest::pluginName() +
                                    "` + \"\\n\");\n"
                                    "print (`menu -query -numberOfItems meshCacheMenu` + \" items\\n\");\n"
                                    "tryUnload; report;\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, std::string("load 1\n") + kAllRegistered + "Free Demo by Quenmoor|1.2.5\n5 items\n" +
                              "unload 1\n" + kNoneLoaded);
    EXPECT_EQ(result.err, "");
}

TEST_F(PluginRegistration, WhereTheMenusCannotBeBuiltTheLoadStillSucceeds)
{
    struct Case {
        const char* name;
        std::string options;
        std::vector<std::string> errors;  // expected on standard error
    };
    const Case cases[] = {
        // No window in batch mode: the script is sourced and makes nothing.
        {"batch", withScripts(""), {}},
        // No script on the path: only the menus are missing, and unloading
        // goes through even though the removal procedure was never defined.
        {"no script",
         "-ui",
         {"Cannot find file \"morlakMenus.mel\" for source statement.",
          "Cannot find procedure \"meshCacheRemoveMenus\""}},
    };
    for (const Case& c : cases) {
        const hosttest::ProgramRun result = run(c.options, "tryLoad; report; tryUnload; report;\n");
        EXPECT_EQ(result.exitCode, 0) << c.name;
        EXPECT_EQ(result.out, std::string("load 1\n") +
                                  "loaded 1, commands [morlak obj2mcf], nodes [meshCacheNode], menu 0\n" +
                                  "unload 1\n" + kNoneLoaded)
            << c.name;
        for (const std::string& error : c.errors) {
            EXPECT_TRUE(contains(result.err, error)) << c.name << ": " << error << "\n" << result.err;
        }
        if (c.errors.empty()) {
            EXPECT_EQ(result.err, "") << c.name;
        }
    }
}

TEST_F(PluginRegistration, ARefusedRegistrationIsReportedReturnedAndNotUndone)
{
    struct Case {
        const char* refused;
        const char* perror;
        std::string leftBehind;  // what the plug-in had registered when it gave up
    };
    const Case cases[] = {
        {"registerCommand:morlak", "registerCommand", ""},
        {"registerCommand:obj2mcf", "registerCommand", leftBehind("command \"morlak\"")},
        {"registerNode:meshCacheNode", "registerNode", leftBehind("command \"morlak\", command \"obj2mcf\"")},
    };
    for (const Case& c : cases) {
        const hosttest::ProgramRun result =
            run(withScripts("-ui") + " -fail-registration " + c.refused, "tryLoad; report;\n");
        EXPECT_EQ(result.exitCode, 0) << c.refused;
        // The menu script does not run: in a session it would have built the menu.
        EXPECT_EQ(result.out, std::string("load 0\n") + kNoneLoaded) << c.refused;
        EXPECT_TRUE(contains(result.err, std::string(c.perror) + ": (kFailure): Unexpected Internal Failure\n"))
            << c.refused << "\n"
            << result.err;
        EXPECT_TRUE(contains(result.err, failed("initializePlugin"))) << c.refused;
        if (c.leftBehind.empty()) {
            EXPECT_FALSE(contains(result.err, " left ")) << c.refused << "\n" << result.err;
        } else {
            EXPECT_TRUE(contains(result.err, c.leftBehind)) << c.refused << "\n" << result.err;
        }
    }
}

TEST_F(PluginRegistration, ARefusedDeregistrationKeepsTheRestAndTheMenu)
{
    struct Case {
        const char* refused;
        const char* perror;
        const char* remains;
    };
    const Case cases[] = {
        {"deregisterCommand:morlak", "deregisterCommand",
         "loaded 1, commands [morlak obj2mcf], nodes [meshCacheNode], menu 1\n"},
        {"deregisterCommand:obj2mcf", "deregisterCommand",
         "loaded 1, commands [obj2mcf], nodes [meshCacheNode], menu 1\n"},
        // Named by its type id: the node is removed by the id it was
        // registered with, which must be 152149.
        {"deregisterNode:152149", "deregisterNode", "loaded 1, commands [], nodes [meshCacheNode], menu 1\n"},
    };
    for (const Case& c : cases) {
        const hosttest::ProgramRun result =
            run(withScripts("-ui") + " -fail-registration " + c.refused, "tryLoad; tryUnload; report;\n");
        EXPECT_EQ(result.exitCode, 0) << c.refused;
        EXPECT_EQ(result.out, std::string("load 1\nunload 0\n") + c.remains) << c.refused;
        EXPECT_TRUE(contains(result.err, std::string(c.perror) + ": (kFailure): Unexpected Internal Failure\n"))
            << c.refused << "\n"
            << result.err;
        EXPECT_TRUE(contains(result.err, failed("uninitializePlugin"))) << c.refused;
    }

    // Refused before anything was removed, the unload can simply be repeated.
    const hosttest::ProgramRun retry = run(withScripts("-ui") + " -fail-registration deregisterCommand:morlak",
                                           "tryLoad; tryUnload; tryUnload; report;\n");
    EXPECT_EQ(retry.out, std::string("load 1\nunload 0\nunload 1\n") + kNoneLoaded);
}

}  // namespace
