// meshCacheNode's type: its id, attributes (names, kinds, defaults, limits,
// flags, order) and what each input affects.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnData.h>
#include <maya/MPoint.h>

#include "cache_files.h"
#include "node_scene.h"

namespace nodetest {
namespace {

// Pins down the node type as scenes and scripts see it, then shows that its inputs really drive
// the output. The static attribute objects are compared with a table through the function sets,
// and the same values are read again through MEL on a created node. The remaining tests set values
// through MEL and look at what is stored or what the connected shape shows. Saved scenes and
// users' scripts depend on these names, defaults and limits, so a failure here means that existing
// scenes may behave differently.
class NodeAttributesTest : public NodeScene {};

TEST_F(NodeAttributesTest, TypeIdAndAttributes)
{
    // Binary scene files recognise a node's type by this number, so changing it would leave nodes
    // in saved scenes unknown.
    EXPECT_EQ(MeshCacheNode::id.id(), 152149u);
    ASSERT_TRUE(mel("createNode meshCacheNode -n cacheNode;"));
    EXPECT_EQ(melString("nodeType cacheNode;"), "meshCacheNode");

    struct Expected {
        const MObject* attribute;
        const char* longName;
        const char* shortName;
        bool numeric;
        double defaultValue;
        bool hasMin;
        double minValue;
        bool storable, keyable, writable;
    };
    // Where hasMin is false the minimum beside it is a filler and is not compared; the same goes
    // for the default of the two typed attributes. The row order is itself tested.
    const Expected table[] = {
        {&MeshCacheNode::frame, "frame", "fr", true, 1, false, 0, true, true, true},
        {&MeshCacheNode::minFrame, "minFrame", "mnf", true, 1, true, 0, true, true, true},
        {&MeshCacheNode::maxFrame, "maxFrame", "mxf", true, 24, false, 0, true, true, true},
        {&MeshCacheNode::frameStep, "frameStep", "fst", true, 1, true, 1, true, true, true},
        {&MeshCacheNode::cachePath, "cachePath", "cp", false, 0, false, 0, true, false, true},
        {&MeshCacheNode::outMesh, "outMesh", "o", false, 0, false, 0, false, false, false},
    };
    const MFnDependencyNode node(nodeObject());
    // Starts below any real index. An attribute that is not found keeps the index -1, which is not
    // greater than this, so a missing one fails as well.
    int previousIndex = -1;
    for (const Expected& row : table) {
        SCOPED_TRACE(row.longName);
        const MFnAttribute attribute(*row.attribute);
        EXPECT_EQ(std::string(attribute.name().asChar()), row.longName);
        EXPECT_EQ(std::string(attribute.shortName().asChar()), row.shortName);
        EXPECT_EQ(attribute.isStorable(), row.storable);
        EXPECT_EQ(attribute.isKeyable(), row.keyable);
        EXPECT_EQ(attribute.isWritable(), row.writable);
        EXPECT_TRUE(attribute.isReadable());
        EXPECT_TRUE(attribute.isConnectable());
        if (row.numeric) {
            MFnNumericAttribute numeric(*row.attribute);
            EXPECT_EQ(numeric.unitType(), MFnNumericData::kInt);
            // Not the default of any row, so a call that leaves the value untouched is noticed.
            double value = -100;
            EXPECT_TRUE(numeric.getDefault(value));
            EXPECT_EQ(value, row.defaultValue);
            EXPECT_EQ(numeric.hasMin(), row.hasMin);
            if (row.hasMin) {
                EXPECT_TRUE(numeric.getMin(value));
                EXPECT_EQ(value, row.minValue);
            }
            EXPECT_FALSE(numeric.hasMax());
            // Asks by the short name, which checks that MEL knows it and that a new node starts
            // with the default.
            EXPECT_EQ(melInt(std::string("getAttr cacheNode.") + row.shortName + ";"), row.defaultValue);
        } else {
            const MFnTypedAttribute typed(*row.attribute);
            EXPECT_EQ(typed.attrType(), row.attribute == &MeshCacheNode::cachePath ? MFnData::kString : MFnData::kMesh);
        }
        // Created in the order of the table.
        int index = -1;
        for (unsigned int i = 0; i < node.attributeCount(); ++i) {
            if (node.attribute(i) == *row.attribute) {
                index = static_cast<int>(i);
            }
        }
        // Greater, not the next number: the table fixes the relative order and leaves room for
        // other attributes in between.
        EXPECT_GT(index, previousIndex);
        previousIndex = index;
    }
    EXPECT_EQ(melString("getAttr cacheNode.cachePath;"), "");
}

TEST_F(NodeAttributesTest, MinimumsClampWhatIsSet)
{
    ASSERT_TRUE(mel("createNode meshCacheNode -n cacheNode;"));
    // A value below the minimum is raised to it and not rejected: -5 becomes 0 and -2 becomes 1.
    // The frame and maxFrame have no minimum and keep their negative values.
    setInt("cacheNode.minFrame", -5);
    setInt("cacheNode.frameStep", -2);
    setInt("cacheNode.frame", -7);
    setInt("cacheNode.maxFrame", -9);
    EXPECT_EQ(melInt("getAttr cacheNode.minFrame;"), 0);
    EXPECT_EQ(melInt("getAttr cacheNode.frameStep;"), 1);
    EXPECT_EQ(melInt("getAttr cacheNode.frame;"), -7);
    EXPECT_EQ(melInt("getAttr cacheNode.maxFrame;"), -9);
}

// Each of the five inputs affects outMesh: changing it alone shows a new
// result on the connected shape.
TEST_F(NodeAttributesTest, EveryInputAffectsOutMesh)
{
    for (int frame : {2, 3, 4}) {
        writeFrame(prefix("a") + "." + std::to_string(frame) + ".mcf", stripFrame(frame));
    }
    // The second set holds frames ten times as large, so b.2 starts at (20, 200, -20) and cannot
    // be confused with a.2. There is no b.3, so a request for it would log an error.
    for (int frame : {2, 4}) {
        writeFrame(prefix("b") + "." + std::to_string(frame) + ".mcf", stripFrame(10 * frame));
    }
    createPlayback(prefix("a"), 1, 24, 1);
    setInt("cacheNode.frame", 4);
    auto firstShownPoint = [&] {
        const MeshSnapshot mesh = shapeMesh();
        EXPECT_TRUE(mesh.valid);
        // An empty mesh gives a point far from any expected one, so the comparison fails without
        // reading past the array.
        return mesh.points.length() > 0 ? mesh.points[0] : MPoint(-1e9, -1e9, -1e9);
    };
    EXPECT_EQ(firstShownPoint(), MPoint(4, 40, -4));

    // One input changed per row, each row on the state the rows above left.
    const struct {
        std::string change;
        MPoint shown;
    } changes[] = {
        {"setAttr cacheNode.frame 3;", MPoint(3, 30, -3)},
        {"setAttr cacheNode.minFrame 4;", MPoint(4, 40, -4)},  // frame 3 clamps up to 4
        {"setAttr cacheNode.maxFrame 2;", MPoint(2, 20, -2)},  // and maxFrame wins
        {"setAttr -type \"string\" cacheNode.cachePath \"" + prefix("b") + "\";", MPoint(20, 200, -20)},
        // Frame 3 in 4..2 with step 3: stored frame 4, next 2, weight
        // ((3 - 4) rem 3) / 3 = -1/3, so b.4's point moves away from b.2's.
        {"setAttr cacheNode.frameStep 3;", MPoint(140.0 / 3, 1400.0 / 3, -140.0 / 3)},
    };
    // Order matters, as each result builds on the limits set before it. In the last row x is 40 -
    // (20 - 40) / 3 = 140 / 3, since b.4 starts at 40 and b.2 at 20.
    for (const auto& row : changes) {
        SCOPED_TRACE(row.change);
        ASSERT_TRUE(mel(row.change));
        // Nothing is evaluated by hand here. An input not declared to affect outMesh would leave
        // the shape with the mesh of the row before.
        const MPoint shown = firstShownPoint();
        EXPECT_NEAR(shown.x, row.shown.x, 1e-9);
        EXPECT_NEAR(shown.y, row.shown.y, 1e-9);
        EXPECT_NEAR(shown.z, row.shown.z, 1e-9);
    }
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace nodetest
