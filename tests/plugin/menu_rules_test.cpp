// The menu script's copy of the frame rules, run in the host against the
// shared table of cases the library is held to. The procedures are local to
// the script, so each case is run as part of the script's own text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "openmaya/session.h"
#include "plugin_test_support.h"
#include "testsupport/frame_rule_cases.h"

namespace {

class MenuRules : public plugintest::PluginSession {
protected:
    // The value of `call`, run at the end of the menu script.
    static std::string inScript(const std::string& call)
    {
        static const std::string script =
            testsupport::readText(std::string(plugintest::scriptsFolder()) + "/morlakMenus.mel");
        EXPECT_FALSE(script.empty());
        mel::Value value;
        if (!host::interpreter().run(script + "\n" + call + ";\n", &value, "menu_rules_test.mel"))
            return "(failed)";
        return value.asString();
    }
};

std::string melIntArray(const std::vector<std::int32_t>& frames)
{
    std::string text = "{";
    for (std::size_t i = 0; i < frames.size(); ++i)
        text += (i ? ", " : "") + std::to_string(frames[i]);
    return text + "}";
}

TEST_F(MenuRules, TheStepOfFramesOnDiskFollowsTheSharedTable)
{
    for (const testsupport::StoredStepCase& c : testsupport::frameRuleCases().stored) {
        // The frames as a folder lists them: in no particular order.
        std::vector<std::int32_t> listed(c.frames.rbegin(), c.frames.rend());
        EXPECT_EQ(inScript("int $frames[] = " + melIntArray(listed) + "; meshCacheStepOnDisk($frames)"),
                  std::to_string(c.step))
            << c.line;
    }
    EXPECT_TRUE(hosttest::messages(host::MessageKind::Error).empty());
}

TEST_F(MenuRules, TheFramesARangeReadsFollowTheSharedTable)
{
    for (const testsupport::ReadCase& c : testsupport::frameRuleCases().reads) {
        const std::string range = melIntArray({c.minFrame, c.maxFrame, c.frameStep});
        const std::string want = std::to_string(c.read) + " " + std::to_string(c.missing) + " " +
                                 std::to_string(c.anyMissing ? c.firstMissing : 0);
        EXPECT_EQ(inScript("int $frames[] = " + melIntArray(c.onDisk) + "; int $range[] = " + range +
                           "; int $missing[] = meshCacheMissingFrames($frames, $range);"
                           " $missing[0] + \" \" + $missing[1] + \" \" + $missing[2]"),
                  want)
            << c.line;
    }
    EXPECT_TRUE(hosttest::messages(host::MessageKind::Error).empty());
}

}  // namespace
