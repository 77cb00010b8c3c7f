// The DAG as the capture command sees it: naming, paths, extendToShape,
// the selection, and the commands that change them.
#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <string>
#include <vector>

#include "scene_test_support.h"

namespace {

using scene_test::errors;
using scene_test::eval;
using scene_test::pathTo;
using scene_test::run;

// The base fixture's SetUp gives each test its own scene, so numbering starts over at pCube1 and
// no test depends on what another left behind.
class DagTest : public scene_test::SceneTest {};

TEST_F(DagTest, NewNamesTakeTheNextFreeNumber)
{
    // The rows run in order in one scene, and each expected name depends on the rows before it.
    // The second polyCube gets pCube2 because pCube1 exists, and asking for box a second time
    // gives box1. Adding or moving a row changes the names expected further down.
    const struct {
        const char* command;
        const char* expected;
    } cases[] = {
        {"polyCube", "pCube1"},
        {"polyCube", "pCube2"},
        {"polyCube -n pCube1", "pCube3"},  // a taken name loses its digits and gets the next number
        {"polyCube -n box", "box"},
        {"polyCube -n box", "box1"},
        {"polyPlane", "pPlane1"},
        {"nurbsPlane", "nurbsPlane1"},
        {"createNode transform", "transform1"},
        {"createNode mesh", "polySurfaceShape1"},
        {"camera", "camera1"},
    };
    for (const auto& c : cases) {
        const mel::Value result = eval(std::string(c.command) + ";");
        // Commands that make a transform and a shape return a string array with the transform
        // first, while createNode returns a plain string, so the name is read from whichever form
        // came back.
        const std::string name = result.kind == mel::Kind::StringArray ? result.sa.at(0) : result.s;
        EXPECT_EQ(name, c.expected) << c.command;
    }
    // Shape is put before the trailing number of the transform's name, so pCube3 gets pCubeShape3,
    // box gets boxShape and box1 gets boxShape1. The list is in order of creation.
    EXPECT_EQ(eval("ls -type mesh;").sa,
              (std::vector<std::string>{"pCubeShape1", "pCubeShape2", "pCubeShape3", "boxShape", "boxShape1",
                                        "pPlaneShape1", "polySurfaceShape1"}));
    // A mesh created without a parent gets a transform of its own, named after the shape with
    // Shape taken out.
    EXPECT_EQ(eval("ls -long polySurfaceShape1;").sa, std::vector<std::string>{"|polySurface1|polySurfaceShape1"});
    // The last row of the table took camera1, so this one is number 2, for the shape as well as
    // the transform.
    EXPECT_EQ(eval("camera;").sa, (std::vector<std::string>{"camera2", "cameraShape2"}));
    // Deleting frees the number for the next one.
    run("delete pCube1;");
    // pCube2 and pCube3 still exist, so 1 is the lowest free number.
    EXPECT_EQ(eval("polyCube;").sa.at(0), "pCube1");
    // box and box1 are both taken from the table above, so the rename ends at box2 and its return
    // value is the name really given.
    EXPECT_EQ(eval("rename pCube2 box;").s, "box2");

    // A derived shape name is unique in the whole scene, even when the
    // clash sits under another transform.
    run("file -new -f; createNode transform -n holder; createNode mesh -n pCubeShape1 -p holder;");
    // Transform and shape are numbered apart. The mesh under holder took pCubeShape1 but no
    // transform is called pCube1, so the cube is pCube1 with a shape named pCubeShape2.
    EXPECT_EQ(eval("polyCube;").sa.at(0), "pCube1");
    EXPECT_EQ(eval("ls -long \"pCube1|*\";").sa, std::vector<std::string>{"|pCube1|pCubeShape2"});
}

// The lowest free number, also after numbers are freed by delete, rename or
// a new scene (the host remembers where to search from; freeing a number
// must bring the search back to it).
TEST_F(DagTest, AFreedNumberIsTakenAgain)
{
    // Each step starts from the scene the step before left. Renaming transform1 to solo frees 1,
    // and renaming transform4 to transform1 fills it and frees 4, which the next createNode takes.
    // Once solo has become transform7, the following nodes get 5, 6 and then 8, stepping over 7.
    const struct {
        const char* command;
        const char* expected;
    } steps[] = {
        {"createNode transform", "transform1"},
        {"createNode transform", "transform2"},
        {"createNode transform", "transform3"},
        {"delete transform2; createNode transform", "transform2"},
        {"createNode transform", "transform4"},
        {"rename transform1 solo", "solo"},
        {"rename transform4 transform1", "transform1"},
        {"createNode transform", "transform4"},
        {"rename solo transform7", "transform7"},
        {"createNode transform", "transform5"},
        {"createNode transform", "transform6"},
        {"createNode transform", "transform8"},
        {"delete transform3 transform6; createNode transform", "transform3"},
        {"createNode transform", "transform6"},
        {"file -new -f; createNode transform", "transform1"},
    };
    for (const auto& step : steps) {
        // For a row with several statements the value compared is that of the last one, so the
        // delete or file command in front only sets the scene up.
        EXPECT_EQ(eval(std::string(step.command) + ";").s, step.expected) << step.command;
    }
}

TEST_F(DagTest, PathNamesOfAShape)
{
    run("polyCube;");
    const MDagPath transform = pathTo("pCube1");
    EXPECT_EQ(transform.fullPathName(), "|pCube1");
    EXPECT_EQ(transform.length(), 1u);
    EXPECT_TRUE(transform.hasFn(MFn::kTransform));
    EXPECT_FALSE(transform.hasFn(MFn::kMesh));

    // extendToShape changes the path it is called on, so the test extends a copy and keeps the
    // transform's path for the comparison with shape.transform() below.
    MDagPath shape = transform;
    ASSERT_TRUE(shape.extendToShape());
    EXPECT_EQ(shape.partialPathName(), "pCubeShape1");
    EXPECT_EQ(shape.fullPathName(), "|pCube1|pCubeShape1");
    EXPECT_EQ(shape.length(), 2u);
    EXPECT_EQ(shape.apiType(), MFn::kMesh);
    // hasFn also answers true for the base types of the node, while apiType gives just the most
    // derived one, kMesh.
    for (MFn::Type type : {MFn::kMesh, MFn::kShape, MFn::kDagNode, MFn::kDependencyNode}) {
        EXPECT_TRUE(shape.hasFn(type)) << type;
    }
    EXPECT_FALSE(shape.hasFn(MFn::kNurbsSurface));
    EXPECT_TRUE(shape.transform() == transform.node());
    EXPECT_TRUE(shape.extendToShape()) << "a path at a shape stays as it is";
    EXPECT_EQ(shape.fullPathName(), "|pCube1|pCubeShape1");
}

TEST_F(DagTest, ExtendToShapeNeedsExactlyOneShape)
{
    // One transform has no shape and the other has two plus a child transform, the two ways of not
    // having exactly one shape.
    run("createNode transform -n empty; createNode transform -n two;"
        "createNode mesh -p two; createNode mesh -p two; createNode transform -n child -p two;");
    for (const char* name : {"empty", "two"}) {
        MDagPath path = pathTo(name);
        EXPECT_EQ(path.extendToShape(), MS::kFailure) << name;
        EXPECT_EQ(std::string(path.fullPathName().asChar()), std::string("|") + name) << "the path stays unchanged";
    }
    // A transform below does not count as a shape.
    run("createNode transform -n one; createNode transform -p one; createNode nurbsSurface -n surfaceShape -p one;");
    MDagPath one = pathTo("one");
    // The child transform under one is passed over, which leaves surfaceShape as the single
    // candidate. If children were counted whatever their type, this call would fail as it does for
    // two.
    ASSERT_TRUE(one.extendToShape());
    EXPECT_EQ(one.partialPathName(), "surfaceShape");
    EXPECT_TRUE(one.hasFn(MFn::kNurbsSurface));
}

// A deformed mesh keeps its original shape under the same transform, marked
// an intermediate object; extendToShape counts it as a shape all the same.
TEST_F(DagTest, IntermediateObjectsAreShapesMarkedByTheirAttribute)
{
    run("polyCube; createNode mesh -n pCubeShape1Orig -p pCube1; setAttr pCubeShape1Orig.intermediateObject 1;"
        "createNode transform -n plain;");
    MDagPath transform = pathTo("pCube1");
    // Orig is the second shape under pCube1, so the call fails just as it does for two ordinary
    // shapes. Code that wants the visible mesh has to look at the shapes itself and read
    // intermediateObject.
    EXPECT_EQ(transform.extendToShape(), MS::kFailure);
    EXPECT_EQ(transform.partialPathName(), "pCube1");

    struct Case {
        const char* command;
        std::vector<std::string> listed;
    };
    // The last row shows that the flag also filters names given outright: the two transforms pass
    // because they are not intermediate, and pCubeShape1Orig is dropped although it was asked for.
    const Case cases[] = {
        {"ls -io", {"pCubeShape1Orig"}},
        {"ls -intermediateObjects -type mesh", {"pCubeShape1Orig"}},
        {"ls -ni -type mesh", {"pCubeShape1"}},
        {"ls -noIntermediate pCube1 plain pCubeShape1Orig", {"pCube1", "plain"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.command).sa, c.listed) << c.command;
    }
    // The attribute answers to its short name io too, and it is off until something sets it. The
    // next line shows that transforms have it as well as shapes.
    EXPECT_EQ(eval("getAttr pCubeShape1.io").asString(), "0");
    EXPECT_EQ(eval("getAttr plain.intermediateObject").asString(), "0");

    // The plug-in's way to ask.
    const char* const names[] = {"pCubeShape1", "pCubeShape1Orig"};
    for (int i = 0; i < 2; ++i) {
        MFnDependencyNode node(pathTo(names[i]).node());
        MStatus found;
        const MPlug plug = node.findPlug("intermediateObject", &found);
        // The variable starts as the opposite of the expected value: true for pCubeShape1, which
        // must read false, and false for the Orig shape, which must read true. A getValue that
        // reported success without writing would therefore fail the check below.
        bool on = !i;
        ASSERT_TRUE(found) << names[i];
        ASSERT_TRUE(plug.getValue(on)) << names[i];
        EXPECT_EQ(on, i == 1) << names[i];
    }
}

TEST_F(DagTest, ClashingShortNamesGetParentsInTheirPartialPath)
{
    // The last createNode is meant to fail, since c names a node under a and another under b. No
    // leaf exists after this line.
    run("createNode transform -n a; createNode transform -n b;"
        "createNode transform -n c -p a; createNode transform -n c -p b; createNode mesh -n leaf -p c;");
    EXPECT_TRUE(errors().size() == 1 && scene_test::contains(errors()[0], "More than one object matches name: c"))
        << "a plain name that fits two nodes is refused";
    // Without this the refusal above would still be in the log and the check for no errors below
    // would fail.
    scene_test::clearMessages();
    run("createNode mesh -n leaf -p \"a|c\"; createNode mesh -n leaf -p \"|b|c\";");
    EXPECT_TRUE(errors().empty());
    // A partial path carries as many parents as it takes to be unique. c fits two nodes and a|c
    // fits one, so it stops there.
    EXPECT_EQ(pathTo("a|c").partialPathName(), "a|c");
    EXPECT_EQ(pathTo("|b|c").fullPathName(), "|b|c");
    // Both meshes are called leaf and both parents are called c, so c|leaf is still ambiguous and
    // the path has to reach up to a.
    EXPECT_EQ(pathTo("a|c|leaf").partialPathName(), "a|c|leaf");
    EXPECT_EQ(pathTo("b|c|leaf").partialPathName(), "b|c|leaf");
    EXPECT_EQ(pathTo("a").partialPathName(), "a");

    run("rename \"b|c\" d;");
    // With the other c renamed, the plain name is unique again. Partial paths are worked out from
    // the scene as it is now, so one stored earlier can differ from the one given later.
    EXPECT_EQ(pathTo("a|c").partialPathName(), "c");
    EXPECT_EQ(pathTo("d|leaf").partialPathName(), "d|leaf");
    // The last node created was the leaf under b|c. The selection holds the node and not its name,
    // so after the parent's rename it is listed as d|leaf.
    EXPECT_EQ(eval("ls -sl;").sa, std::vector<std::string>{"d|leaf"}) << "createNode selects what it made";
    EXPECT_EQ(eval("ls -long -type mesh;").sa, (std::vector<std::string>{"|a|c|leaf", "|b|d|leaf"}));
}

TEST_F(DagTest, SelectionListItemsAndRefusals)
{
    run("polyCube; polyPlane; select -r pCube1 time1 pPlane1;");
    MSelectionList selection;
    ASSERT_TRUE(MGlobal::getActiveSelectionList(selection));
    ASSERT_EQ(selection.length(), 3u);

    // The path starts at a different node from the one expected, so the check below proves that
    // getDagPath wrote to it.
    MDagPath path = pathTo("pPlane1");
    EXPECT_TRUE(selection.getDagPath(0, path));
    EXPECT_EQ(path.partialPathName(), "pCube1");
    EXPECT_EQ(selection.getDagPath(1, path), MS::kFailure) << "time1 is not in the DAG";
    EXPECT_EQ(path.partialPathName(), "pCube1") << "a refused getDagPath leaves the path alone";
    // An index past the end gives kInvalidParameter, while an item of the wrong kind gives
    // kFailure. Both leave the path at pCube1.
    EXPECT_EQ(selection.getDagPath(3, path), MS::kInvalidParameter);
    EXPECT_EQ(path.partialPathName(), "pCube1");

    MObject node;
    ASSERT_TRUE(selection.getDependNode(1, node));
    EXPECT_EQ(MFnDependencyNode(node).name(), "time1");
    EXPECT_EQ(selection.getDependNode(3, node), MS::kInvalidParameter);

    EXPECT_EQ(selection.add("nothingHere"), MS::kInvalidParameter);
    // The pattern matches pCube1 and pCubeShape1. The list does not take an item twice, so its
    // length goes from 3 to 4 and not to 5.
    EXPECT_TRUE(selection.add("pCube*"));
    EXPECT_EQ(selection.length(), 4u) << "pCube1 is there already; pCubeShape1 joins";
    selection.clear();
    EXPECT_EQ(selection.length(), 0u);

    run("select -cl;");
    ASSERT_TRUE(MGlobal::getActiveSelectionList(selection));
    EXPECT_EQ(selection.length(), 0u) << "an empty selection is a success of length 0";
}

TEST_F(DagTest, SelectFlagsEditTheSelectionInOrder)
{
    run("polyCube; polyCube; polyCube;");
    // Each step edits the selection left by the one before. Toggling pCube1 and pCube3 on {pCube2,
    // pCube1} removes the first and appends the second, giving {pCube2, pCube3}. The ? in the last
    // pattern stands for one character, so the shapes, such as pCubeShape1, do not match.
    const struct {
        const char* command;
        std::vector<std::string> selection;
    } steps[] = {
        {"select -r pCube2", {"pCube2"}},
        {"select -add pCube3 pCube1", {"pCube2", "pCube3", "pCube1"}},
        {"select -d pCube3", {"pCube2", "pCube1"}},
        {"select -tgl pCube1 pCube3", {"pCube2", "pCube3"}},
        {"select pCube1", {"pCube1"}},
        {"select -cl", {}},
        {"select \"pCube?\"", {"pCube1", "pCube2", "pCube3"}},
    };
    for (const auto& step : steps) {
        run(std::string(step.command) + ";");
        EXPECT_EQ(eval("ls -sl;").sa, step.selection) << step.command;
    }
    // -r would replace the whole selection, but the unknown name makes the command fail before it
    // has dropped or added anything.
    EXPECT_FALSE(run("select -r pCube1 missing;"));
    EXPECT_EQ(eval("ls -sl;").sa, (std::vector<std::string>{"pCube1", "pCube2", "pCube3"}))
        << "a failed select changes nothing";
}

TEST_F(DagTest, DeleteTakesChildrenConnectionsAndSelection)
{
    // Both the shape and its transform are selected, so the empty list below shows that a child
    // deleted along with its parent leaves the selection too.
    run("polyCube; select -r pCubeShape1 pCube1; delete pCube1;");
    EXPECT_EQ(eval("objExists pCubeShape1;").i, 0);
    EXPECT_TRUE(eval("ls -sl;").sa.empty());
    // time1 and persp are default nodes of the scene, and delete refuses them with an error.
    EXPECT_FALSE(run("delete time1;"));
    EXPECT_FALSE(run("delete persp;"));
    EXPECT_EQ(eval("objExists time1;").i, 1);

    run("polyCube;");
    // The path is taken while the node exists and kept past the delete. It must then report itself
    // invalid and give an empty name, not the old one.
    const MDagPath path = pathTo("pCube1");
    run("delete pCube1;");
    EXPECT_FALSE(path.isValid()) << "a path to a deleted node no longer reaches the scene";
    EXPECT_EQ(path.fullPathName().length(), 0u);
}

TEST_F(DagTest, NewSceneKeepsOnlyTheDefaultNodes)
{
    run("polyCube; nurbsPlane; createNode transform -n loose; select -r pCube1;");
    run("file -new -f;");
    // The four default cameras survive, each as a transform followed by its shape, behind time1.
    EXPECT_EQ(eval("ls;").sa, (std::vector<std::string>{"time1", "persp", "perspShape", "top", "topShape", "front",
                                                        "frontShape", "side", "sideShape"}));
    EXPECT_TRUE(eval("ls -sl;").sa.empty());
    EXPECT_EQ(eval("ls -type camera;").sa.size(), 4u);
}

TEST_F(DagTest, MoveAndXformSetTranslateRotateScale)
{
    // A plain move sets the position and -r adds to it: 1 2 3 and then 1 1 1 more give 2 3 4.
    run("polyCube; move 1 2 3 pCube1; move -r 1 1 1 pCube1; xform -ro 0 45 0 -s 2 2 2 pCube1;");
    EXPECT_EQ(eval("getAttr pCube1.translate;").fa, (std::vector<double>{2.0, 3.0, 4.0}));
    EXPECT_EQ(eval("xform -q -t pCube1;").fa, (std::vector<double>{2.0, 3.0, 4.0}));
    const std::vector<double> rotate = eval("xform -q -ro pCube1;").fa;
    ASSERT_EQ(rotate.size(), 3u);
    // Rotation is compared within 1e-9 to leave room for rounding in a conversion between degrees
    // and radians. Translate and scale must match exactly.
    EXPECT_NEAR(rotate[1], 45.0, 1e-9);
    EXPECT_NEAR(eval("getAttr pCube1.ry;").f, 45.0, 1e-9) << "MEL speaks degrees";
    EXPECT_EQ(eval("xform -q -s pCube1;").fa, (std::vector<double>{2.0, 2.0, 2.0}));
    // The relative xform first takes the cube from 2 3 4 to 3 3 4, so the zeros below can come
    // only from the move, which names no object.
    run("xform -r -t 1 0 0 pCube1; select -r pCube1; move 0 0 0;");
    EXPECT_EQ(eval("getAttr pCube1.t;").fa, (std::vector<double>{0.0, 0.0, 0.0})) << "move acts on the selection";
}

}  // namespace
