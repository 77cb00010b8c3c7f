/*
 * Gives every test an empty scene and a folder of its own, and turns the fixture's helpers into
 * calls on the host's process-wide interpreter and message log. SetUp registers the plug-in, makes
 * the folder, points the workspace at it and resets scene, time and log, in that order. The log
 * then collects until clearMessages empties it, so a test that checks exact messages after several
 * commands clears it between them.
 */
#include "morlak_scene.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include "testsupport/in_process_support.h"
#include "mel/interpreter.h"
#include "mesh_cache_node.h"
#include "morlak_cmd.h"
#include "openmaya/plugin_object.h"
#include "openmaya/session.h"

namespace morlaktest {

namespace {

// The plug-in object stays alive for the whole program: the host holds
// only a weak reference to the owner of a registered command.
void registerPluginOnce()
{
    static MObject plugin;
    // The initialiser runs once per process; later calls reuse its result, so a failed
    // registration fails each test that follows.
    static const bool registered = [] {
        auto object = std::make_shared<host::PluginObject>();
        object->name = "morlakTests";
        plugin = host::makeObject(object);
        MFnPlugin fn(plugin, "morlak tests", "1.0", "Any");
        const MStatus command = fn.registerCommand("morlak", MorlakCmd::creator, MorlakCmd::newSyntax);
        const MStatus node = fn.registerNode("meshCacheNode", MeshCacheNode::id, MeshCacheNode::creator,
                                             MeshCacheNode::initialize, MPxNode::kDependNode, nullptr);
        return command == MStatus::kSuccess && node == MStatus::kSuccess;
    }();
    ASSERT_TRUE(registered) << "morlak and meshCacheNode could not be registered";
}

}  // namespace

void MorlakScene::SetUp()
{
    registerPluginOnce();
    folder_ = inprocesstest::makeTestFolder("morlak_");
    std::error_code error;
    ASSERT_TRUE(std::filesystem::create_directories(folder_ + "/data", error)) << folder_ << ": " << error.message();
    host::interpreter().workspaceRoot = folder_;
    ASSERT_TRUE(mel("file -new -f; currentTime 1;"));
    // Drops what the reset itself may have logged, so the test sees its own messages only.
    clearMessages();
}

void MorlakScene::TearDown()
{
    mel("file -new -f;");
    std::error_code error;
    // The error_code overload reports instead of throwing, so a file that can't be deleted doesn't
    // fail the test.
    std::filesystem::remove_all(folder_, error);
}

std::string MorlakScene::defaultFile(const std::string& name, int frame) const
{
    // The doubled slash matters because messages are compared as text: ballShape at frame -1 ends
    // in /data//ballShape.-1.mcf.
    return folder_ + "/data//" + name + "." + std::to_string(frame) + ".mcf";
}

bool MorlakScene::mel(const std::string& text)
{
    return host::interpreter().run(text);
}

bool MorlakScene::morlak(const std::string& arguments)
{
    return mel("morlak " + arguments + ";");
}

std::vector<std::string> MorlakScene::errors() const
{
    return inprocesstest::messagesOf(host::MessageKind::Error);
}

std::vector<std::string> MorlakScene::infos() const
{
    return inprocesstest::messagesOf(host::MessageKind::Info);
}

std::vector<std::string> MorlakScene::warnings() const
{
    return inprocesstest::messagesOf(host::MessageKind::Warning);
}

void MorlakScene::clearMessages()
{
    host::messageLog().clear();
}

}  // namespace morlaktest
