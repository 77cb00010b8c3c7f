/*
 * Runs MEL text through the host's interpreter and reads names, nodes and errors back through the
 * API and the message log. eval() goes through run(), and a failed check inside a helper marks the
 * test as failed but still returns a value, perhaps an empty one. SetUp() clears the log last, so
 * errors() starts without lines from the reset.
 */
#include "scene_test_support.h"

#include <maya/MSelectionList.h>

#include <mel/interpreter.h>

#include "openmaya/session.h"

namespace scene_test {

bool run(const std::string& text, mel::Value* result)
{
    return host::interpreter().run(text, result);
}

mel::Value eval(const std::string& text)
{
    mel::Value result;
    EXPECT_TRUE(run(text, &result)) << text;
    return result;
}

MDagPath pathTo(const std::string& name)
{
    MSelectionList list;
    EXPECT_TRUE(list.add(name.c_str())) << name;
    MDagPath path;
    // Item 0 is the first match, so a name that fits several nodes gives one of them without a
    // failure.
    EXPECT_TRUE(list.getDagPath(0, path)) << name;
    return path;
}

MObject nodeNamed(const std::string& name)
{
    MSelectionList list;
    EXPECT_TRUE(list.add(name.c_str())) << name;
    MObject node;
    EXPECT_TRUE(list.getDependNode(0, node)) << name;
    return node;
}

std::vector<std::string> errors()
{
    std::vector<std::string> lines;
    for (const host::Message& message : host::messageLog().entries()) {
        if (message.kind == host::MessageKind::Error) {
            lines.push_back(message.text);
        }
    }
    return lines;
}

void clearMessages()
{
    host::messageLog().clear();
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

void SceneTest::SetUp()
{
    ASSERT_TRUE(run("file -new -f;"));
    // The time is set explicitly so that a value left by an earlier test cannot carry over.
    host::interpreter().setCurrentTime(1.0);
    clearMessages();
}

}  // namespace scene_test
