// The dependency graph with a small plug-in node type of the test's own:
// compute on demand, dirty propagation, failed computes, limits, time1, and
// a mesh shape fed by a node's mesh output.
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnData.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnMeshData.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

#include <mel/interpreter.h>

#include "openmaya/session.h"
#include "scene/node_types.h"
#include "scene_test_support.h"

namespace {

using scene_test::errors;
using scene_test::eval;
using scene_test::run;

// output = input + offset; outMesh is a triangle `input` wide. With fail
// set, compute shows an error and fails, as a node whose file is missing
// does.
class AdderNode : public MPxNode {
public:
    static void* creator() { return new AdderNode(); }

    // Stores the attribute handles in the static members that compute later compares plugs with.
    // The two function sets are reused, so a setter applies to the attribute created last and has
    // to come before the next create.
    static MStatus initialize()
    {
        MFnNumericAttribute numeric;
        // The default of 2 gives an untouched node an output of 2 + 0 = 2, the starting value in
        // many of the tests.
        input = numeric.create("input", "in", MFnNumericData::kInt, 2.0);
        numeric.setMin(0.0);
        numeric.setKeyable(true);
        addAttribute(input);
        offset = numeric.create("offset", "of", MFnNumericData::kInt, 0.0);
        addAttribute(offset);
        fail = numeric.create("fail", "fl", MFnNumericData::kBoolean, 0.0);
        addAttribute(fail);
        output = numeric.create("output", "out", MFnNumericData::kInt, 0.0);
        numeric.setWritable(false);
        numeric.setStorable(false);
        addAttribute(output);
        // compute has no branch for this attribute, though the inputs dirty it like the others, so
        // reading it ends in kUnknownParameter.
        unhandled = numeric.create("unhandled", "un", MFnNumericData::kInt, 0.0);
        numeric.setWritable(false);
        addAttribute(unhandled);
        MFnTypedAttribute typed;
        label = typed.create("label", "lb", MFnData::kString, MObject::kNullObj);
        addAttribute(label);
        outMesh = typed.create("outMesh", "om", MFnData::kMesh, MObject::kNullObj);
        typed.setWritable(false);
        typed.setStorable(false);
        addAttribute(outMesh);
        for (MObject* affected : {&output, &unhandled, &outMesh}) {
            attributeAffects(input, *affected);
            attributeAffects(offset, *affected);
            attributeAffects(fail, *affected);
        }
        // The label affects output alone; a change to it leaves a clean outMesh clean.
        attributeAffects(label, output);
        return MS::kSuccess;
    }

    // Records the name as seen at this moment, which lets a test prove that the node exists and
    // has its final name by the time this runs.
    void postConstructor() override { madeFor = MFnDependencyNode(thisMObject()).name(); }

    // Nothing may feed the offset.
    MStatus legalConnection(const MPlug& plug, const MPlug&, bool asSrc, bool& isLegal) const override
    {
        // asSrc is false when this node's plug is the destination. So b.offset refuses to be fed,
        // while a.offset may still feed another node.
        if (plug == offset && !asSrc) {
            isLegal = false;
            return MS::kSuccess;
        }
        // kUnknownParameter leaves the decision to the host's own rules.
        return MS::kUnknownParameter;
    }
    // Runs for the node at either end of a connection, so one connectAttr between two adders
    // raises the count of both.
    MStatus connectionMade(const MPlug&, const MPlug&, bool) override
    {
        ++made;
        return MS::kUnknownParameter;
    }
    MStatus connectionBroken(const MPlug&, const MPlug& otherPlug, bool) override
    {
        ++broken;
        // The name is taken during the call, since the other node may be on its way out, as when
        // it is being deleted.
        lastOther = otherPlug.name();
        return MS::kUnknownParameter;
    }

    MStatus compute(const MPlug& plug, MDataBlock& data) override
    {
        // Counted on entry, so failed and unhandled computes count as well.
        ++computes;
        // Reading an input pulls whatever feeds it: in a chain where a.output feeds b.input,
        // computing b also runs a's compute if a is dirty.
        const int in = data.inputValue(input).asInt();
        const int off = data.inputValue(offset).asInt();
        // Read before the failure check, and kept so that a test can see which text reached the
        // compute.
        lastLabel = data.inputValue(label).asString();
        // Returns before an output is set or marked clean, so the plug keeps its earlier value and
        // stays dirty for the next read.
        if (data.inputValue(fail).asBool()) {
            MGlobal::displayError("adder cannot compute");
            return MS::kFailure;
        }
        if (plug == output) {
            MDataHandle out = data.outputValue(output);
            out.set(in + off);
            // Without this the plug would stay dirty and each read would compute again.
            data.setClean(plug);
            return MS::kSuccess;
        }
        if (plug == outMesh) {
            MFnMeshData dataFn;
            MObject mesh = dataFn.create();
            MPointArray corners;
            // With an input of 5 the corners are (0,0,0), (5,0,0) and (0,5,0), so vertices 1 and 2
            // both reveal which input the mesh was made from.
            corners.append(0, 0, 0);
            corners.append(in, 0, 0);
            corners.append(0, in, 0);
            MIntArray counts(1, 3);
            MIntArray connects;
            connects.append(0);
            connects.append(1);
            connects.append(2);
            MStatus status;
            // Passing the data object as the parent puts the geometry into it instead of making a
            // shape in the scene.
            MFnMesh().create(3, 1, corners, counts, connects, mesh, &status);
            if (!status) {
                return status;
            }
            data.outputValue(outMesh).set(mesh);
            data.setClean(plug);
            return MS::kSuccess;
        }
        return MS::kUnknownParameter;
    }

    static MObject input, offset, fail, output, unhandled, label, outMesh;
    // Shared by all nodes of the type, so reading through a chain of two dirty adders adds 2.
    // SetUp sets it back to zero for each test.
    static int computes;
    MString madeFor;
    MString lastLabel;
    MString lastOther;
    int made = 0;
    int broken = 0;
};

MObject AdderNode::input;
MObject AdderNode::offset;
MObject AdderNode::fail;
MObject AdderNode::output;
MObject AdderNode::unhandled;
MObject AdderNode::label;
MObject AdderNode::outMesh;
int AdderNode::computes = 0;

const MTypeId kAdderId(0x7f001);

// Registers the adder type once for the whole suite, while each test starts with a compute count
// of zero.
class DependGraphTest : public scene_test::SceneTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(host::registerNodeType("adder", kAdderId, AdderNode::creator, AdderNode::initialize,
                                           MPxNode::kDependNode, nullptr, MObject::kNullObj));
    }
    static void TearDownTestSuite()
    {
        // A type cannot be removed while nodes of it exist, so the scene is emptied first.
        run("file -new -f;");
        host::deregisterNodeType(kAdderId, MObject::kNullObj);
    }
    void SetUp() override
    {
        SceneTest::SetUp();
        AdderNode::computes = 0;
    }

    // Reads through the API, where asInt can report the status of the compute; getAttr through
    // eval shows the value instead.
    static MPlug plug(const char* node, const char* attribute)
    {
        return MFnDependencyNode(scene_test::nodeNamed(node)).findPlug(attribute);
    }
};

TEST_F(DependGraphTest, CreatorRunsThenPostConstructorWithTheNodeInPlace)
{
    EXPECT_EQ(eval("createNode adder;").s, "adder1");
    EXPECT_EQ(eval("createNode adder -n sum;").s, "sum");
    MStatus status;
    MPxNode* user = MFnDependencyNode(scene_test::nodeNamed("sum")).userNode(&status);
    ASSERT_TRUE(status);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(static_cast<AdderNode*>(user)->madeFor, "sum");
    EXPECT_TRUE(user->thisMObject() == scene_test::nodeNamed("sum"));
    EXPECT_EQ(MFnDependencyNode(scene_test::nodeNamed("sum")).typeName(), "adder");
    EXPECT_EQ(MFnDependencyNode(scene_test::nodeNamed("sum")).typeId(), kAdderId);
    EXPECT_EQ(MFnDependencyNode(scene_test::nodeNamed("time1")).userNode(), nullptr) << "not a plug-in node";
}

TEST_F(DependGraphTest, OutputsComputeWhenReadAndOnlyWhenDirty)
{
    run("createNode adder -n a;");
    EXPECT_EQ(AdderNode::computes, 0) << "nothing computes before someone reads";
    EXPECT_EQ(eval("getAttr a.output;").i, 2);
    EXPECT_EQ(AdderNode::computes, 1);
    EXPECT_EQ(eval("getAttr a.output;").i, 2);
    EXPECT_EQ(AdderNode::computes, 1) << "a clean output is not computed again";

    // Two changes cost one compute, at the next read, which then gives 5 + 3 = 8.
    run("setAttr a.input 5; setAttr a.offset 3;");
    EXPECT_EQ(AdderNode::computes, 1) << "setAttr only marks dirty";
    EXPECT_EQ(plug("a", "output").asInt(), 8);
    EXPECT_EQ(AdderNode::computes, 2);

    // The label affects output, so the next read computes a third time. The sum is still 8, and
    // lastLabel shows that the compute saw the new text.
    run("setAttr -type \"string\" a.label \"hello\";");
    EXPECT_EQ(eval("getAttr a.label;").s, "hello");
    EXPECT_EQ(eval("getAttr a.output;").i, 8);
    EXPECT_EQ(static_cast<AdderNode*>(MFnDependencyNode(scene_test::nodeNamed("a")).userNode())->lastLabel, "hello");
    EXPECT_EQ(AdderNode::computes, 3);
}

TEST_F(DependGraphTest, ChangesPropagateDownstreamAndConnectionsAreNotClamped)
{
    run("createNode adder -n a; createNode adder -n b; connectAttr a.output b.input;");
    EXPECT_EQ(eval("getAttr b.output;").i, 2) << "b pulls a's output through the connection";
    // One compute for b.output and one for the a.output that feeds it.
    EXPECT_EQ(AdderNode::computes, 2);

    // a.output becomes 2 - 10 = -8, below the minimum of 0 that input has, and b adds its own
    // offset of 0.
    run("setAttr a.offset -10;");
    EXPECT_EQ(eval("getAttr b.input;").i, -8) << "a connection delivers below the minimum";
    EXPECT_EQ(eval("getAttr b.output;").i, -8);

    // The -4 is stored as 0, so a.output is from here on 0 - 10 = -10, the value b.input is read
    // with below.
    run("setAttr a.input -4;");
    EXPECT_EQ(eval("getAttr a.input;").i, 0) << "setAttr clamps to the minimum";

    EXPECT_FALSE(run("setAttr b.input 1;")) << "a fed input cannot be set";
    EXPECT_TRUE(scene_test::contains(errors().back(), "is locked or connected"));
    EXPECT_FALSE(run("setAttr a.output 1;"));

    EXPECT_EQ(eval("getAttr b.input;").i, -10);
    // The connection goes before the offset changes, so a's new sum of 0 + 50 = 50 does not reach
    // b, which stays at -10.
    run("disconnectAttr a.output b.input; setAttr a.offset 50;");
    EXPECT_EQ(eval("getAttr b.input;").i, -10) << "the destination keeps the last value it received";
    run("setAttr b.input 6;");
    EXPECT_EQ(eval("getAttr b.output;").i, 6);
    // The connection is already gone, and breaking it a second time is an error.
    EXPECT_FALSE(run("disconnectAttr a.output b.input;"));
}

TEST_F(DependGraphTest, ConnectionRefusals)
{
    // The connection into b.input is needed by the case below that tries to feed it again without
    // -force.
    run("createNode adder -n a; createNode adder -n b; polyCube; connectAttr a.output b.input;");
    const char* refused[] = {
        "connectAttr a.input b.output",           // not writable
        "connectAttr a.label b.input",            // text into a number
        "connectAttr a.outMesh b.offset",         // mesh into a number
        "connectAttr a.offset b.input",           // already fed, no -force
        "connectAttr a.output a.output",          // to itself
        "connectAttr a.output pCube1.translate",  // a compound
        "connectAttr a.nothing b.input",
    };
    for (const char* command : refused) {
        // Clearing the log for each command lets the check below demand exactly one error per
        // refusal.
        scene_test::clearMessages();
        EXPECT_FALSE(run(std::string(command) + ";")) << command;
        EXPECT_EQ(errors().size(), 1u) << command;
    }
    // With -f the new source replaces a.output, so b.input now follows the offset of 9.
    EXPECT_TRUE(run("connectAttr -f a.offset b.input; setAttr a.offset 9;"));
    EXPECT_EQ(eval("getAttr b.input;").i, 9);
    EXPECT_TRUE(run("connectAttr a.output pCube1.tx;"));
    // a.output is 2 + 9 = 11, delivered from an integer plug to a translate channel read as a
    // float.
    EXPECT_EQ(eval("getAttr pCube1.tx;").f, 11.0);
}

TEST_F(DependGraphTest, PlugInNodesJudgeAndHearOfTheirConnections)
{
    run("createNode adder -n a; createNode adder -n b;");
    // Fetched anew by name at each use, so that no pointer to a node is kept across the delete
    // below.
    auto user = [](const char* name) {
        return static_cast<AdderNode*>(MFnDependencyNode(scene_test::nodeNamed(name)).userNode());
    };
    // The adder's own legalConnection turns this down, and the node is not told of a connection
    // that was never made.
    EXPECT_FALSE(run("connectAttr a.output b.offset;"));
    EXPECT_TRUE(scene_test::contains(errors().back(), "refuses"));
    EXPECT_EQ(user("b")->made, 0);

    run("connectAttr a.output b.input;");
    EXPECT_EQ(user("a")->made, 1);
    EXPECT_EQ(user("b")->made, 1);
    // Deleting a node breaks its connections, which b hears of although no disconnectAttr was run.
    run("delete a;");
    EXPECT_EQ(user("b")->broken, 1) << "the node that stays hears of it";
    // Seen from b, the other plug is a's output, and its name is given with the short attribute
    // name.
    EXPECT_EQ(user("b")->lastOther, "a.out");
}

TEST_F(DependGraphTest, FailedComputeKeepsTheOldValueAndStaysDirty)
{
    run("createNode adder -n a;");
    EXPECT_EQ(eval("getAttr a.output;").i, 2);
    // The earlier read left a value of 2 behind. The new input of 7 must not show up until a
    // compute succeeds.
    run("setAttr a.fail 1; setAttr a.input 7;");
    scene_test::clearMessages();
    EXPECT_EQ(eval("getAttr a.output;").i, 2) << "getAttr answers with the value held before";
    EXPECT_EQ(errors(), std::vector<std::string>{"adder cannot compute"}) << "only the node's own error shows";

    MStatus status;
    EXPECT_EQ(plug("a", "output").asInt(&status), 2);
    EXPECT_EQ(status, MS::kFailure) << "the API read reports the failure";
    // The reads above have computed several times already, so the test compares with the count at
    // this point instead of a fixed number.
    const int computesSoFar = AdderNode::computes;
    plug("a", "output").asInt(&status);
    EXPECT_EQ(AdderNode::computes, computesSoFar + 1) << "the plug stays dirty, so each read tries again";

    run("setAttr a.fail 0;");
    // The plug was never marked clean, so clearing fail is enough for the next read to give 7 + 0
    // = 7.
    EXPECT_EQ(plug("a", "output").asInt(&status), 7);
    EXPECT_TRUE(status);

    // A plug the node does not compute.
    EXPECT_EQ(plug("a", "unhandled").asInt(&status), 0);
    // The status is what the last line of compute returns; the value is the attribute's default of
    // 0.
    EXPECT_EQ(status, MS::kUnknownParameter);
}

TEST_F(DependGraphTest, TimeReachesAnIntegerTruncatedTowardZero)
{
    run("createNode adder -n a; connectAttr time1.outTime a.input;");
    // With an offset of 0, output repeats the frame that reached input. Negative frames get
    // through because the minimum does not bind a connection.
    const struct {
        double time;
        int frame;
    } cases[] = {{12.75, 12}, {-1.5, -1}, {-0.5, 0}, {3.0, 3}};
    for (const auto& c : cases) {
        run("currentTime " + std::to_string(c.time) + ";");
        EXPECT_EQ(eval("getAttr a.input;").i, c.frame) << c.time;
        EXPECT_EQ(eval("getAttr a.output;").i, c.frame) << c.time;
    }
    // The time itself keeps its fraction; it reads 3.0 because that was the last case.
    EXPECT_NEAR(eval("getAttr time1.outTime;").f, 3.0, 1e-12);
    const int computes = AdderNode::computes;
    host::interpreter().setCurrentTime(4.0);
    EXPECT_EQ(AdderNode::computes, computes) << "a new time only marks dirty";
    EXPECT_EQ(plug("a", "output").asInt(), 4);
}

TEST_F(DependGraphTest, MeshShapeTakesItsGeometryFromTheConnection)
{
    // createNode mesh also makes a parent transform, polySurface1, which is the node that the
    // paths and the move below refer to.
    run("createNode adder -n source; createNode mesh -n cacheShape; connectAttr source.outMesh cacheShape.inMesh;");
    EXPECT_EQ(eval("ls -long cacheShape;").sa, std::vector<std::string>{"|polySurface1|cacheShape"});
    EXPECT_EQ(AdderNode::computes, 0);
    const MDagPath shape = scene_test::pathTo("polySurface1");
    MFnMesh mesh(shape);
    // The first question about the geometry pulls source.outMesh. The next one finds it clean, so
    // the count stops at 1.
    EXPECT_EQ(mesh.numVertices(), 3);
    EXPECT_EQ(mesh.numPolygons(), 1);
    EXPECT_EQ(AdderNode::computes, 1);
    MPointArray points;
    mesh.getPoints(points, MSpace::kWorld);
    EXPECT_EQ(points[1], MPoint(2, 0, 0));

    // The input moves vertex 1 to x = 5 and vertex 2 to y = 5, and the transform lifts both by 1
    // in world space: (5,1,0) and (0,6,0). The same function set sees the new geometry without
    // being attached again.
    run("setAttr source.input 5; move 0 1 0 polySurface1;");
    mesh.getPoints(points, MSpace::kWorld);
    EXPECT_EQ(points[1], MPoint(5, 1, 0));
    EXPECT_EQ(eval("pointPosition cacheShape.vtx[2];").fa, (std::vector<double>{0, 6, 0}));

    run("setAttr source.fail 1; setAttr source.input 9;");
    // Object space leaves out the move, hence y = 0. The x of 5 is from the last compute that
    // succeeded, not from the new input of 9.
    mesh.getPoints(points, MSpace::kObject);
    EXPECT_EQ(points[1], MPoint(5, 0, 0)) << "a failed compute leaves the shape as it was";
    EXPECT_EQ(eval("polyEvaluate -v cacheShape;").i, 3);
}

TEST_F(DependGraphTest, RegistrationRefusalsNameTheType)
{
    // The calls are refused for a taken name, a built-in type's name, a taken id, an id that was
    // never registered and a locator node kind. Each adds one line to the log, so their order here
    // is the order of the lines checked below.
    scene_test::clearMessages();
    EXPECT_EQ(host::registerNodeType("adder", MTypeId(0x7f0ff), AdderNode::creator, AdderNode::initialize,
                                     MPxNode::kDependNode, nullptr, MObject::kNullObj),
              MS::kFailure);
    EXPECT_EQ(host::registerNodeType("transform", MTypeId(0x7f0ff), AdderNode::creator, AdderNode::initialize,
                                     MPxNode::kDependNode, nullptr, MObject::kNullObj),
              MS::kFailure);
    EXPECT_EQ(host::registerNodeType("otherAdder", kAdderId, AdderNode::creator, AdderNode::initialize,
                                     MPxNode::kDependNode, nullptr, MObject::kNullObj),
              MS::kFailure);
    EXPECT_EQ(host::deregisterNodeType(MTypeId(0x7f0fe), MObject::kNullObj), MS::kFailure);
    EXPECT_EQ(host::registerNodeType("locatorAdder", MTypeId(0x7f0fd), AdderNode::creator, AdderNode::initialize,
                                     MPxNode::kLocatorNode, nullptr, MObject::kNullObj),
              MS::kFailure);
    const std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(scene_test::contains(lines[0], "'adder'"));
    EXPECT_TRUE(scene_test::contains(lines[1], "'transform'"));
    EXPECT_TRUE(scene_test::contains(lines[2], "otherAdder"));
    EXPECT_TRUE(scene_test::contains(lines[3], std::to_string(0x7f0fe)));
    EXPECT_TRUE(scene_test::contains(lines[4], "'locatorAdder'"));
    EXPECT_FALSE(run("createNode otherAdder;")) << "nothing of a refused type stays behind";
    EXPECT_EQ(MPxNode::addAttribute(AdderNode::input), MS::kFailure) << "only during initialize";
}

// A second type, registered and removed by the test itself.
class PassiveNode : public MPxNode {
public:
    static void* creator() { return new PassiveNode(); }
    // Adds no attributes: the test needs nodes of the type to exist, not to compute.
    static MStatus initialize() { return MS::kSuccess; }
#if MAYA_API_VERSION >= 600
    // Only these builds have the further virtual operations.
    MStatus setDependentsDirty(const MPlug&, MPlugArray&) override
    {
        return MS::kSuccess;
    }
#endif
};

TEST_F(DependGraphTest, ATypeStaysWhileNodesOfItExist)
{
    const MTypeId id(0x7f002);
    ASSERT_TRUE(host::registerNodeType("passive", id, PassiveNode::creator, PassiveNode::initialize,
                                       MPxNode::kDependNode, nullptr, MObject::kNullObj));
    run("createNode passive;");
    scene_test::clearMessages();
    // The node just created blocks the removal, and the type stays usable, as the nodeType query
    // below confirms.
    EXPECT_EQ(host::deregisterNodeType(id, MObject::kNullObj), MS::kFailure);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(scene_test::contains(errors()[0], "'passive'"));
    EXPECT_EQ(eval("nodeType passive1;").s, "passive");

    // A new scene deletes the node, so the same removal now succeeds and the type's name becomes
    // unknown to createNode.
    run("file -new -f;");
    EXPECT_TRUE(host::deregisterNodeType(id, MObject::kNullObj));
    EXPECT_FALSE(run("createNode passive;"));
    EXPECT_TRUE(scene_test::contains(errors().back(), "Unknown object type: passive"));
}

}  // namespace
