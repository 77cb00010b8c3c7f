// morlakMenus.mel's two hooks, called again and out of turn as a session
// may: one menu however often it is made, nothing left once removed, and
// nothing at all where there is no window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "openmaya/session.h"
#include "plugin_test_support.h"

namespace {

using host::MessageKind;

// Names of the interface entries the script could have made.
std::vector<std::string> menuEntries()
{
    std::vector<std::string> names;
    for (const mel::UiEntry& entry : host::interpreter().ui()) {
        if (entry.name.compare(0, 9, "meshCache") == 0 || entry.label == "Mesh Cache") {
            names.push_back(entry.name);
        }
    }
    return names;
}

const std::vector<std::string> kMenu = {
    "meshCacheMenu",        "meshCacheCaptureFrameItem",   "meshCacheCaptureRangeItem",
    "meshCacheMenuDivider", "meshCacheCreatePlaybackItem", "meshCacheConvertObjItem"};

class MenuScript : public plugintest::PluginSession {
protected:
    void TearDown() override
    {
        // The next test finds the menu as the load left it.
        host::interpreter().batch = false;
        mel("meshCacheMakeMenus");
        PluginSession::TearDown();
    }
};

TEST_F(MenuScript, TheLoadBuiltOneMenuInTheMainWindowMakingAgainKeepsIt)
{
    EXPECT_EQ(menuEntries(), kMenu);
    EXPECT_EQ(melString("menu -query -parent meshCacheMenu"), "MayaWindow");
    EXPECT_EQ(melString("menu -query -label meshCacheMenu"), "Mesh Cache");
    // Every item's command is a command or procedure that exists.
    for (const std::string& item : kMenu) {
        const std::string command = melString("menuItem -query -command " + item);
        if (item == "meshCacheMenu" || item == "meshCacheMenuDivider")
            continue;
        EXPECT_EQ(melString("exists \"" + command + "\""), "1") << item << ": " << command;
    }

    ASSERT_TRUE(mel("meshCacheMakeMenus"));
    ASSERT_TRUE(mel("meshCacheMakeMenus"));
    EXPECT_EQ(menuEntries(), kMenu);
    EXPECT_TRUE(hosttest::messages(MessageKind::Error).empty());
}

TEST_F(MenuScript, RemovingLeavesNothingAndIsHarmlessWhenNothingIsThere)
{
    ASSERT_TRUE(mel("meshCacheRemoveMenus"));
    EXPECT_TRUE(menuEntries().empty());
    EXPECT_TRUE(mel("meshCacheRemoveMenus"));
    EXPECT_TRUE(menuEntries().empty());
    EXPECT_TRUE(hosttest::messages(MessageKind::Error).empty());

    ASSERT_TRUE(mel("meshCacheMakeMenus"));
    EXPECT_EQ(menuEntries(), kMenu);
}

TEST_F(MenuScript, InBatchModeNothingIsMade)
{
    ASSERT_TRUE(mel("meshCacheRemoveMenus"));
    host::interpreter().batch = true;
    EXPECT_TRUE(mel("meshCacheMakeMenus"));
    EXPECT_TRUE(menuEntries().empty());
    EXPECT_TRUE(mel("meshCacheRemoveMenus"));
    EXPECT_TRUE(hosttest::messages(MessageKind::Error).empty());
}

}  // namespace
