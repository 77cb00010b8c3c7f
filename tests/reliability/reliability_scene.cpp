/*
 * Gives each test a clean scene inside one host that the whole program shares. The interpreter and
 * the message log are global, so isolation comes from resetting them: SetUp points the workspace
 * root at a new folder, opens an empty scene at frame 1 and clears the log last. Tests then run
 * MEL and read the outcome back from that log by message kind.
 */
#include "reliability_scene.h"

#include <filesystem>
#include <system_error>

#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MSelectionList.h>

#include "testsupport/in_process_support.h"
#include "mel/interpreter.h"
#include "mesh_cache_node.h"
#include "morlak_cmd.h"
#include "obj2mcf_cmd.h"
#include "openmaya/plugin_object.h"
#include "openmaya/session.h"

namespace reliability {

namespace {

// Registered once for the whole program, in the plug-in's order. The
// plug-in object stays alive: the host holds only a weak reference to the
// owner of a registered command.
void registerPluginOnce()
{
    // Both statics are set up on the first call only; later calls test the stored result again, so
    // a failed registration is reported in each later test too.
    static MObject plugin;
    static const bool registered = [] {
        auto object = std::make_shared<host::PluginObject>();
        object->name = "reliabilityTests";
        plugin = host::makeObject(object);
        MFnPlugin fn(plugin, "reliability tests", "1.0", "Any");
        return fn.registerCommand("morlak", MorlakCmd::creator, MorlakCmd::newSyntax) == MStatus::kSuccess &&
               fn.registerCommand("obj2mcf", Obj2McfCmd::creator, Obj2McfCmd::newSyntax) == MStatus::kSuccess &&
               fn.registerNode("meshCacheNode", MeshCacheNode::id, MeshCacheNode::creator, MeshCacheNode::initialize,
                               MPxNode::kDependNode, nullptr) == MStatus::kSuccess;
    }();
    ASSERT_TRUE(registered) << "the commands and the node type could not be registered";
}

}  // namespace

void ReliabilityScene::SetUp()
{
    registerPluginOnce();
    folder_ = std::make_unique<TempFolder>();
    std::error_code error;
    // With no error set, a false result means the folder already existed, which fails the test as
    // well.
    ASSERT_TRUE(std::filesystem::create_directory(path("data"), error)) << error.message();
    host::interpreter().workspaceRoot = workspace();
    ASSERT_TRUE(mel("file -new -f; currentTime 1;"));
    clearMessages();
}

void ReliabilityScene::TearDown()
{
    // The scene is emptied while its folder still exists; the result is ignored.
    mel("file -new -f;");
    folder_.reset();
}

std::vector<std::string> ReliabilityScene::entries(const std::string& folder) const
{
    return testsupport::folderEntries(folder);
}

bool ReliabilityScene::mel(const std::string& text)
{
    return host::interpreter().run(text);
}

std::vector<std::string> ReliabilityScene::errors()
{
    return inprocesstest::messagesOf(host::MessageKind::Error);
}

std::vector<std::string> ReliabilityScene::infos()
{
    return inprocesstest::messagesOf(host::MessageKind::Info);
}

void ReliabilityScene::clearMessages()
{
    host::messageLog().clear();
}

MStatus ReliabilityScene::evaluateOutMesh(const std::string& node, MPointArray& points)
{
    // Cleared first, so an unknown node or a plug without a mesh leaves no points from an earlier
    // call.
    points.clear();
    MSelectionList list;
    MObject object;
    if (!list.add(node.c_str()) || !list.getDependNode(0, object)) {
        ADD_FAILURE() << "no node " << node;
        return MStatus::kFailure;
    }
    MStatus status;
    const MObject data = MFnDependencyNode(object).findPlug("outMesh").asMObject(&status);
    // Kept apart from the plug's status, so that a missing mesh does not hide what the evaluation
    // returned.
    MStatus meshStatus;
    const MFnMesh mesh(data, &meshStatus);
    if (meshStatus) {
        mesh.getPoints(points);
    }
    return status;
}

}  // namespace reliability
