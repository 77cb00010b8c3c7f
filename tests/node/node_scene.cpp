/*
 * Gives the node tests an in-process host, a scene and a folder to work in. Tests change the scene
 * by running MEL text through the host's interpreter and read results back through the OpenMaya
 * classes, either at the connected shape or at the node's outMesh plug. The scene and the message
 * log belong to the process and not to the fixture, so SetUp empties both before each test and
 * TearDown empties the scene again. Helpers that use ASSERT return void, and a failure in one ends
 * that helper but not the test that called it.
 */
#include "node_scene.h"

#include <filesystem>
#include <system_error>

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include "testsupport/in_process_support.h"
#include "mel/interpreter.h"
#include "mel/value.h"
#include "openmaya/session.h"
#include "scene/node_types.h"

namespace nodetest {

namespace {

void registerNodeTypeOnce()
{
    // The static runs the registration once per process, on the first test. Later tests check the
    // stored status again, so a failed registration fails each of them and not just the first.
    static const MStatus registered =
        host::registerNodeType("meshCacheNode", MeshCacheNode::id, MeshCacheNode::creator, MeshCacheNode::initialize,
                               MPxNode::kDependNode, nullptr, MObject::kNullObj);
    ASSERT_EQ(registered.statusCode(), MStatus::kSuccess) << "meshCacheNode could not be registered";
}

}  // namespace

// Keeps the order of the points and carries w over as well as x, y and z.
MPointArray toHostPoints(const std::vector<meshcache::CachePoint>& points)
{
    MPointArray result;
    for (const meshcache::CachePoint& point : points) {
        result.append(MPoint(point.x, point.y, point.z, point.w));
    }
    return result;
}

void NodeScene::SetUp()
{
    registerNodeTypeOnce();
    folder_ = inprocesstest::makeTestFolder("node_");
    // A fatal failure inside the helpers above returns only from the helper, so it has to be
    // looked for here before going on.
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(mel("file -new -f;"));
    // Comes last, so lines logged by registration or by the new scene do not count as the test's
    // own.
    clearMessages();
}

void NodeScene::TearDown()
{
    // The scene goes first because a node can keep its cache file open between computes, and the
    // folder is deleted below.
    mel("file -new -f;");
    // With an error_code the filesystem calls report failure instead of throwing, and cleanup goes
    // on whatever they report.
    std::error_code error;
    // Empty unless enterFolder ran. The process has to leave the folder before it is removed.
    if (!previousDirectory_.empty()) {
        std::filesystem::current_path(previousDirectory_, error);
    }
    std::filesystem::remove_all(folder_, error);
}

// Meant for one call per test: it saves whatever folder is current at the call, and TearDown
// returns there.
void NodeScene::enterFolder()
{
    std::error_code error;
    previousDirectory_ = std::filesystem::current_path(error).string();
    std::filesystem::current_path(folder_, error);
    ASSERT_FALSE(error) << folder_ << ": " << error.message();
}

bool NodeScene::mel(const std::string& text)
{
    return host::interpreter().run(text);
}

std::string NodeScene::melString(const std::string& text)
{
    mel::Value result;
    // Non-fatal, so the caller still gets a value back after a failed statement.
    EXPECT_TRUE(host::interpreter().run(text, &result)) << text;
    return result.asString();
}

int NodeScene::melInt(const std::string& text)
{
    mel::Value result;
    EXPECT_TRUE(host::interpreter().run(text, &result)) << text;
    return result.asInt();
}

// Leaves frame at its default of 1, so a test that wants another frame sets it afterwards. The
// path is pasted into a quoted MEL string, which is why path() builds it with forward slashes.
void NodeScene::createPlayback(const std::string& cachePath, int minFrame, int maxFrame, int frameStep,
                               const std::string& node, const std::string& shape)
{
    ASSERT_TRUE(mel("createNode meshCacheNode -n " + node + ";"));
    ASSERT_TRUE(mel("setAttr -type \"string\" " + node + ".cachePath \"" + cachePath + "\";"));
    setInt(node + ".minFrame", minFrame);
    setInt(node + ".maxFrame", maxFrame);
    setInt(node + ".frameStep", frameStep);
    ASSERT_TRUE(mel("createNode mesh -n " + shape + ";"));
    ASSERT_TRUE(mel("connectAttr " + node + ".outMesh " + shape + ".inMesh;"));
}

void NodeScene::setInt(const std::string& plug, int value)
{
    ASSERT_TRUE(mel("setAttr " + plug + " " + std::to_string(value) + ";")) << plug;
}

// A missing shape is a test failure, but a shape without a readable mesh just returns with valid
// false, so a test can expect that state. valid is set last, once everything has been read.
MeshSnapshot NodeScene::shapeMesh(const std::string& shape)
{
    MeshSnapshot snapshot;
    MSelectionList list;
    MDagPath dagPath;
    if (!list.add(shape.c_str()) || !list.getDagPath(0, dagPath)) {
        ADD_FAILURE() << "no shape " << shape;
        return snapshot;
    }
    MStatus status;
    MFnMesh mesh(dagPath, &status);
    if (!status) {
        return snapshot;
    }
    if (!mesh.getPoints(snapshot.points, MSpace::kObject)) {
        return snapshot;
    }
    const int polygonCount = mesh.numPolygons();
    for (int polygon = 0; polygon < polygonCount; ++polygon) {
        MIntArray vertices;
        mesh.getPolygonVertices(polygon, vertices);
        std::vector<int> ids;
        for (unsigned int i = 0; i < vertices.length(); ++i) {
            ids.push_back(vertices[i]);
        }
        snapshot.polygons.push_back(ids);
    }
    snapshot.uvCount = mesh.numUVs();
    snapshot.valid = true;
    return snapshot;
}

MObject NodeScene::nodeObject(const std::string& node)
{
    MSelectionList list;
    MObject object;
    // getDependNode runs only if the name was found. Otherwise the test is marked failed and a
    // null object is returned.
    EXPECT_TRUE(list.add(node.c_str()) && list.getDependNode(0, object)) << "no node " << node;
    return object;
}

MStatus NodeScene::evaluateOutMesh(const std::string& node)
{
    MStatus status;
    // Asking the plug for its value makes the node compute if it is dirty, and the status tells
    // how that went.
    MFnDependencyNode(nodeObject(node)).findPlug("outMesh").asMObject(&status);
    return status;
}

MPointArray NodeScene::outMeshPoints(const std::string& node)
{
    MPointArray points;
    const MObject data = MFnDependencyNode(nodeObject(node)).findPlug("outMesh").asMObject();
    MStatus status;
    // Attaches to the mesh data itself and not to a shape, so no connection is needed. Data that
    // is no mesh gives a failed status and leaves points empty.
    const MFnMesh mesh(data, &status);
    if (status) {
        mesh.getPoints(points);
    }
    return points;
}

MeshCacheNode& NodeScene::cacheNode(const std::string& node)
{
    MPxNode* user = MFnDependencyNode(nodeObject(node)).userNode();
    EXPECT_NE(user, nullptr) << node;
    // The cast is unchecked: `node` must name a meshCacheNode.
    return *static_cast<MeshCacheNode*>(user);
}

std::vector<std::string> NodeScene::errors() const
{
    return inprocesstest::messagesOf(host::MessageKind::Error);
}

std::vector<std::string> NodeScene::warnings() const
{
    return inprocesstest::messagesOf(host::MessageKind::Warning);
}

void NodeScene::clearMessages()
{
    host::messageLog().clear();
}

}  // namespace nodetest
