// MFnMesh::create: what it refuses (and that a refusal makes nothing), and
// where it puts what it makes.
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnMeshData.h>
#include <maya/MItMeshPolygon.h>

#include <vector>

#include "scene_test_support.h"

namespace {

using scene_test::eval;

// The arguments for one call of MFnMesh::create. The stated sizes are kept apart from the arrays
// they describe, so that a case can make them disagree.
struct Arrays {
    int numVertices;
    int numPolygons;
    int pointCount;
    std::vector<int> counts;
    std::vector<int> connects;
};

MIntArray ints(const std::vector<int>& values)
{
    MIntArray array;
    for (int value : values) {
        array.append(value);
    }
    return array;
}

// Puts vertex i at (i, i * i, 1), so no two vertices coincide and a mixed-up order would show:
// vertex 3 is at (3, 9, 1).
MPointArray points(int count)
{
    MPointArray array;
    for (int i = 0; i < count; ++i) {
        array.append(i, i * i, 1.0);
    }
    return array;
}

// The parent decides where the mesh goes: a null object asks for a new transform and shape, and a
// mesh data object receives the geometry itself.
MObject create(MFnMesh& mesh, const Arrays& a, const MObject& parent, MStatus& status)
{
    return mesh.create(a.numVertices, a.numPolygons, points(a.pointCount), ints(a.counts), ints(a.connects), parent,
                       &status);
}

class MeshCreateTest : public scene_test::SceneTest {};

TEST_F(MeshCreateTest, RefusalsCreateNothing)
{
    // Most cases break one rule and keep the rest consistent. The counts {4, -1}, for example, add
    // up to the 3 connects given, so the sum alone would not expose the negative count. The
    // polygons of one or two vertices have arrays that agree with each other, and they expect
    // kFailure instead of kInvalidParameter.
    const struct {
        const char* fault;
        Arrays arrays;
        MStatus::MStatusCode expected;
    } cases[] = {
        {"fewer points than numVertices", {4, 1, 3, {3}, {0, 1, 2}}, MS::kInvalidParameter},
        {"more points than numVertices", {3, 1, 4, {3}, {0, 1, 2}}, MS::kInvalidParameter},
        {"negative numVertices", {-1, 0, 0, {}, {}}, MS::kInvalidParameter},
        {"negative numPolygons", {3, -1, 3, {}, {}}, MS::kInvalidParameter},
        {"numPolygons above the counts", {3, 2, 3, {3}, {0, 1, 2}}, MS::kInvalidParameter},
        {"counts summing above the connects", {4, 1, 4, {4}, {0, 1, 2}}, MS::kInvalidParameter},
        {"counts summing below the connects", {4, 1, 4, {3}, {0, 1, 2, 3}}, MS::kInvalidParameter},
        {"negative polygon count", {4, 2, 4, {4, -1}, {0, 1, 2}}, MS::kInvalidParameter},
        {"vertex id past the end", {4, 1, 4, {4}, {0, 1, 2, 4}}, MS::kInvalidParameter},
        {"negative vertex id", {4, 1, 4, {4}, {0, 1, -1, 3}}, MS::kInvalidParameter},
        {"polygon of two vertices", {3, 1, 3, {2}, {0, 1}}, MS::kFailure},
        {"polygon of one vertex", {3, 2, 3, {3, 1}, {0, 1, 2, 0}}, MS::kFailure},
        // What a NURBS-variant cache file hands over: one polygon of no
        // vertices and one face-vertex.
        {"empty polygon with a face-vertex", {1, 1, 1, {0}, {0}}, MS::kInvalidParameter},
    };
    MFnMeshData dataFn;
    // One data object serves all the cases, so a mesh left in it by any of them would show in the
    // last check.
    const MObject data = dataFn.create();
    const std::vector<std::string> before = eval("ls;").sa;
    for (const auto& c : cases) {
        // Each case runs without a parent and again into mesh data, as a refusal must hold for
        // both destinations.
        for (const MObject& parent : {MObject::kNullObj, data}) {
            MFnMesh mesh;
            MStatus status;
            const MObject made = create(mesh, c.arrays, parent, status);
            EXPECT_EQ(status, c.expected) << c.fault;
            EXPECT_TRUE(made.isNull()) << c.fault;
        }
    }
    EXPECT_EQ(eval("ls;").sa, before) << "no node is left behind";
    EXPECT_EQ(MFnMesh(data).numVertices(), 0) << "the data object keeps its empty mesh";
}

TEST_F(MeshCreateTest, IntoMeshDataTheDataHoldsTheMesh)
{
    MFnMeshData dataFn;
    const MObject data = dataFn.create();
    EXPECT_TRUE(data.hasFn(MFn::kMeshData));
    EXPECT_EQ(MFnMesh(data).numPolygons(), 0);

    MFnMesh mesh;
    MStatus status;
    // The counts 3 and 4 split the seven connects into the polygons 0, 1, 2 and 1, 2, 3, 4, which
    // share the vertices 1 and 2.
    const MObject made = create(mesh, {5, 2, 5, {3, 4}, {0, 1, 2, 1, 2, 3, 4}}, data, status);
    ASSERT_TRUE(status);
    EXPECT_FALSE(made.isNull());
    EXPECT_EQ(eval("ls -type mesh;").sa.size(), 0u) << "no shape in the scene";

    // A new function set on the data object proves that the mesh is held there and not just by the
    // one that created it.
    MFnMesh reader(data);
    EXPECT_EQ(reader.numVertices(), 5);
    EXPECT_EQ(reader.numPolygons(), 2);
    EXPECT_EQ(reader.numFaceVertices(), 7);
    EXPECT_EQ(reader.numUVs(), 0);
    MPointArray read;
    ASSERT_TRUE(reader.getPoints(read));
    ASSERT_EQ(read.length(), 5u);
    EXPECT_EQ(read[3], MPoint(3, 9, 1));

    MItMeshPolygon it(data);
    // The iterator starts on polygon 0, so one step reaches the second polygon, with the vertices
    // 1 to 4.
    it.next();
    MIntArray second;
    it.getVertices(second);
    EXPECT_EQ(second.length(), 4u);
    EXPECT_EQ(second[0], 1);
    EXPECT_EQ(second[3], 4);
}

TEST_F(MeshCreateTest, EmptyMeshIsFine)
{
    MFnMeshData dataFn;
    const MObject data = dataFn.create();
    MFnMesh mesh;
    MStatus status;
    // Sizes of zero agree with the empty arrays, so this is accepted, and an iterator over the
    // result is done before its first step.
    mesh.create(0, 0, MPointArray(), MIntArray(), MIntArray(), data, &status);
    EXPECT_TRUE(status);
    MItMeshPolygon it(data);
    EXPECT_TRUE(it.isDone());
}

TEST_F(MeshCreateTest, WithoutParentATransformIsMadeAndReturned)
{
    MFnMesh mesh;
    MStatus status;
    // The object returned is the new transform, while the function set is attached to the shape
    // beneath it; the checks below look at both.
    const MObject made = create(mesh, {3, 1, 3, {3}, {0, 1, 2}}, MObject::kNullObj, status);
    ASSERT_TRUE(status);
    EXPECT_EQ(made.apiType(), MFn::kTransform);
    EXPECT_EQ(MFnDependencyNode(made).name(), "polySurface1");
    EXPECT_EQ(eval("ls -long -type mesh;").sa, std::vector<std::string>{"|polySurface1|polySurfaceShape1"});
    EXPECT_EQ(mesh.numVertices(), 3) << "the function set now works on the new shape";
    MDagPath path;
    EXPECT_TRUE(mesh.getPath(path));
    EXPECT_EQ(path.partialPathName(), "polySurfaceShape1");
    EXPECT_EQ(eval("polyEvaluate -v -f polySurface1;").ia, (std::vector<int>{3, 1}));
}

TEST_F(MeshCreateTest, ParentMustBeATransformOrMeshData)
{
    MFnMesh mesh;
    MStatus status;
    // The same arrays succeed without a parent in the test above, so the refusal is due to time1,
    // which is neither a transform nor mesh data.
    const MObject made = create(mesh, {3, 1, 3, {3}, {0, 1, 2}}, scene_test::nodeNamed("time1"), status);
    EXPECT_EQ(status, MS::kInvalidParameter);
    EXPECT_TRUE(made.isNull());
    EXPECT_TRUE(eval("ls -type mesh;").sa.empty());
}

}  // namespace
