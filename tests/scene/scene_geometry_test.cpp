// Primitives as the host makes them: counts, vertex order, winding and UV
// layout of cubes and planes, NURBS planes' CVs, and world space through
// moved, rotated and scaled transforms.
#include <maya/MFloatArray.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MPointArray.h>

#include <type_traits>
#include <vector>

#include "scene_test_support.h"

namespace {

using scene_test::eval;
using scene_test::pathTo;
using scene_test::run;

// A plain aggregate lets expected points be written as braced tables. It has no w, since
// expectPoints() requires w to be 1.
struct Point {
    double x, y, z;
};

// The length is asserted first because the loop indexes both lists. A failed assertion returns
// from this helper alone, so the calling test goes on.
void expectPoints(const MPointArray& actual, const std::vector<Point>& expected)
{
    ASSERT_EQ(actual.length(), expected.size());
    for (unsigned int i = 0; i < actual.length(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-9) << "point " << i;
        EXPECT_EQ(actual[i].w, 1.0) << "point " << i;
    }
}

// Both lists have one entry per face, in iteration order. A corner without a UV adds nothing to
// uvIds, so its inner list can be shorter than the one in vertices.
struct Polygons {
    std::vector<std::vector<int>> vertices;
    std::vector<std::vector<int>> uvIds;
};

// Everything the iterator gives, in the order it gives it.
Polygons walk(const MDagPath& path)
{
    Polygons seen;
    MStatus status;
    // The null component makes the iterator cover the whole mesh and not a selection of faces.
    MItMeshPolygon it(path, MObject::kNullObj, &status);
    EXPECT_TRUE(status);
    int expectedIndex = 0;
    for (it.reset(); !it.isDone(); it.next()) {
        // The casts here and on polygonVertexCount() let one comparison compile without mixing
        // signs, as the return types differ between API versions.
        EXPECT_EQ(static_cast<int>(it.index()), expectedIndex++);
        MIntArray vertices;
        EXPECT_TRUE(it.getVertices(vertices));
        EXPECT_EQ(static_cast<unsigned int>(it.polygonVertexCount()), vertices.length());
        std::vector<int> ids;
        std::vector<int> uvs;
        for (unsigned int j = 0; j < vertices.length(); ++j) {
            ids.push_back(vertices[j]);
            // No UV id is negative, so -7 still being there after a failed call proves that the
            // output was not written.
            int uv = -7;
            if (it.getUVIndex(static_cast<int>(j), uv)) {
                uvs.push_back(uv);
            } else {
                EXPECT_EQ(uv, -7) << "a failed getUVIndex must leave the id alone";
            }
        }
        seen.vertices.push_back(ids);
        seen.uvIds.push_back(uvs);
    }
    // The number of faces walked must agree with the iterator's own count, which catches a walk
    // that stops early.
    EXPECT_EQ(expectedIndex, it.count());
    return seen;
}

// Newell's normal of a polygon.
Point polygonNormal(const MPointArray& points, const std::vector<int>& polygon)
{
    // Each edge adds its share, and the modulo closes the loop from the last corner to the first.
    // The result is not normalised: its length is twice the area, so the cube's front face 0, 1,
    // 3, 2 gives (0, 0, 2). Callers look at signs and near-zero components.
    Point n{0, 0, 0};
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const MPoint& a = points[static_cast<unsigned int>(polygon[i])];
        const MPoint& b = points[static_cast<unsigned int>(polygon[(i + 1) % polygon.size()])];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// X alternates between -0.5 and 0.5, and the pairs go round the cube: front bottom, front top,
// back top, back bottom. Face tables and the world space tests rely on this order.
const std::vector<Point> kUnitCube = {
    {-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {-0.5, 0.5, 0.5},   {0.5, 0.5, 0.5},
    {-0.5, 0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5},
};

class GeometryTest : public scene_test::SceneTest {};

TEST_F(GeometryTest, CubeHasTheHostsVerticesFacesAndUVLayout)
{
    EXPECT_EQ(eval("polyCube;").sa, std::vector<std::string>{"pCube1"});
    const MDagPath shape = pathTo("pCubeShape1");
    MFnMesh mesh(shape);
    EXPECT_EQ(mesh.numVertices(), 8);
    EXPECT_EQ(mesh.numPolygons(), 6);
    // Face vertices count a corner once per face that uses it: six quads of four corners make 24,
    // though there are 8 vertices.
    EXPECT_EQ(mesh.numFaceVertices(), 24);
    EXPECT_EQ(mesh.numUVs(), 14);

    MPointArray points;
    ASSERT_TRUE(mesh.getPoints(points));
    expectPoints(points, kUnitCube);

    const Polygons polygons = walk(shape);
    // The UV ids differ from the vertex ids where the layout is cut open. The fourth face returns
    // to vertices 1 and 0 but uses UVs 9 and 8, and the two side faces bring in 10 to 13, which
    // gives 14 UVs for 8 vertices.
    const std::vector<std::vector<int>> faces = {{0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6},
                                                 {6, 7, 1, 0}, {1, 7, 5, 3}, {6, 0, 2, 4}};
    const std::vector<std::vector<int>> uvIds = {{0, 1, 3, 2}, {2, 3, 5, 4},   {4, 5, 7, 6},
                                                 {6, 7, 9, 8}, {1, 10, 11, 3}, {12, 0, 2, 13}};
    EXPECT_EQ(polygons.vertices, faces);
    EXPECT_EQ(polygons.uvIds, uvIds);

    // Every face winds counter-clockwise seen from outside.
    for (const auto& face : faces) {
        const Point n = polygonNormal(points, face);
        // The cube is centred on the origin, so the sum of a face's corners points outwards. It is
        // left undivided because the sign alone matters: the front face has the sum (0, 0, 2) and
        // the normal (0, 0, 2), and their product is 4.
        double centre[3] = {0, 0, 0};
        for (int v : face) {
            centre[0] += points[static_cast<unsigned int>(v)].x;
            centre[1] += points[static_cast<unsigned int>(v)].y;
            centre[2] += points[static_cast<unsigned int>(v)].z;
        }
        EXPECT_GT(n.x * centre[0] + n.y * centre[1] + n.z * centre[2], 0.0);
    }

    MFloatArray u;
    MFloatArray v;
    ASSERT_TRUE(mesh.getUVs(u, v));
    // All these values are multiples of an eighth, which a float holds exactly, so they can be
    // compared without a tolerance.
    const float expectedU[14] = {0.375f, 0.625f, 0.375f, 0.625f, 0.375f, 0.625f, 0.375f,
                                 0.625f, 0.375f, 0.625f, 0.875f, 0.875f, 0.125f, 0.125f};
    const float expectedV[14] = {0.0f,  0.0f, 0.25f, 0.25f, 0.5f,  0.5f, 0.75f,
                                 0.75f, 1.0f, 1.0f,  0.0f,  0.25f, 0.0f, 0.25f};
    ASSERT_EQ(u.length(), 14u);
    ASSERT_EQ(v.length(), 14u);
    for (unsigned int i = 0; i < 14; ++i) {
        EXPECT_EQ(u[i], expectedU[i]) << i;
        EXPECT_EQ(v[i], expectedV[i]) << i;
    }
    // The counts come as vertices, edges, faces, UVs and face vertices. An edge shared by two
    // faces counts once, hence 12 and not 24.
    EXPECT_EQ(eval("polyEvaluate -v -e -f -uv -fv pCube1;").ia, (std::vector<int>{8, 12, 6, 14, 24}));
}

TEST_F(GeometryTest, PlaneRunsRowByRowFromMinusXPlusZAndFacesUp)
{
    // Width runs along X and height along Z. Two by one quads need (2 + 1) * (1 + 1) = 6 vertices.
    run("polyPlane -w 4 -h 2 -sx 2 -sy 1;");
    const MDagPath shape = pathTo("pPlane1");
    MFnMesh mesh(shape);
    EXPECT_EQ(mesh.numVertices(), 6);
    EXPECT_EQ(mesh.numPolygons(), 2);
    EXPECT_EQ(mesh.numUVs(), 6);
    MPointArray points;
    ASSERT_TRUE(mesh.getPoints(points, MSpace::kObject));
    expectPoints(points, {{-2, 0, 1}, {0, 0, 1}, {2, 0, 1}, {-2, 0, -1}, {0, 0, -1}, {2, 0, -1}});

    const Polygons polygons = walk(shape);
    // A row holds three vertices, so the quad starting at i is i, i + 1, i + 4, i + 3. That order
    // makes the normal point towards +Y.
    EXPECT_EQ(polygons.vertices, (std::vector<std::vector<int>>{{0, 1, 4, 3}, {1, 2, 5, 4}}));
    // Every vertex has one UV with the same id, as a flat grid needs no cut.
    EXPECT_EQ(polygons.uvIds, polygons.vertices);
    for (const auto& face : polygons.vertices) {
        const Point n = polygonNormal(points, face);
        EXPECT_GT(n.y, 0.0);
        EXPECT_NEAR(n.x, 0.0, 1e-12);
        EXPECT_NEAR(n.z, 0.0, 1e-12);
    }
    MFloatArray u;
    MFloatArray v;
    ASSERT_TRUE(mesh.getUVs(u, v));
    // U is the column divided by 2 and V the row divided by 1, so V grows from 0 at +Z to 1 at -Z.
    const float expectedU[6] = {0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f};
    const float expectedV[6] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    for (unsigned int i = 0; i < 6; ++i) {
        EXPECT_EQ(u[i], expectedU[i]) << i;
        EXPECT_EQ(v[i], expectedV[i]) << i;
    }
}

TEST_F(GeometryTest, DefaultPlaneIsTenByTen)
{
    run("polyPlane;");
    // Ten quads each way give 11 * 11 = 121 vertices and as many UVs, and 100 quads with 400
    // corners.
    EXPECT_EQ(eval("polyEvaluate -v -f -uv -fv pPlane1;").ia, (std::vector<int>{121, 100, 121, 400}));
}

TEST_F(GeometryTest, WithoutUVsEveryUVCallSaysSo)
{
    run("polyCube -cuv 0; polyPlane -sx 1 -sy 1 -cuv 0;");
    for (const char* name : {"pCube1", "pPlane1"}) {
        const MDagPath shape = pathTo(name);
        MFnMesh mesh(shape);
        EXPECT_EQ(mesh.numUVs(), 0) << name;
        // The arrays start with three values so that the zero lengths below prove getUVs() emptied
        // them. Having no UVs counts as success.
        MFloatArray u(3, 1.0f);
        MFloatArray v(3, 1.0f);
        EXPECT_TRUE(mesh.getUVs(u, v)) << name;
        EXPECT_EQ(u.length(), 0u);
        EXPECT_EQ(v.length(), 0u);
        const Polygons polygons = walk(shape);  // checks the ids stay untouched
        for (const auto& ids : polygons.uvIds) {
            EXPECT_TRUE(ids.empty()) << name;
        }
    }
}

TEST_F(GeometryTest, WorldSpaceScalesThenRotatesXYZThenTranslates)
{
    // The values make the order visible. Turning vertex 1 about Z before X would end at (11.5, 18,
    // 31) instead of (12, 21, 28.5), and the unequal scales would show a scale applied after the
    // turn.
    run("polyCube; setAttr pCube1.translate 10 20 30; setAttr pCube1.rotate 90 0 90; setAttr pCube1.scale 2 3 4;");
    MFnMesh mesh(pathTo("pCube1"));
    MPointArray object;
    MPointArray world;
    ASSERT_TRUE(mesh.getPoints(object, MSpace::kObject));
    ASSERT_TRUE(mesh.getPoints(world, MSpace::kWorld));
    expectPoints(object, kUnitCube);
    // By hand: vertex 1 (0.5, -0.5, 0.5) scales to (1, -1.5, 2), turns
    // about X to (1, -2, -1.5), about Z to (2, 1, -1.5), then moves.
    EXPECT_NEAR(world[1].x, 12.0, 1e-9);
    EXPECT_NEAR(world[1].y, 21.0, 1e-9);
    EXPECT_NEAR(world[1].z, 28.5, 1e-9);
    // Vertex 6 (-0.5, -0.5, -0.5): (-1, -1.5, -2), (-1, 2, -1.5), (-2, -1, -1.5).
    EXPECT_NEAR(world[6].x, 8.0, 1e-9);
    EXPECT_NEAR(world[6].y, 19.0, 1e-9);
    EXPECT_NEAR(world[6].z, 28.5, 1e-9);

    // pointPosition has to agree with the API on the same vertex: -w gives the world position, and
    // -l the untouched object position.
    const mel::Value position = eval("pointPosition -w pCube1.vtx[1];");
    ASSERT_EQ(position.fa.size(), 3u);
    EXPECT_NEAR(position.fa[0], 12.0, 1e-9);
    EXPECT_NEAR(position.fa[1], 21.0, 1e-9);
    EXPECT_NEAR(position.fa[2], 28.5, 1e-9);
    EXPECT_EQ(eval("pointPosition -l pCube1.vtx[1];").fa, (std::vector<double>{0.5, -0.5, 0.5}));
}

TEST_F(GeometryTest, WorldSpaceGoesThroughEveryParent)
{
    // Both transforms have a scale, turn or offset of their own, so skipping a parent or applying
    // them in the wrong order changes the result.
    run("createNode transform -n grp; createNode transform -n holder -p grp;"
        "move -r 0 5 0 grp; setAttr grp.scale 2 2 2; setAttr holder.ry 90; setAttr holder.tx 1;");
    MPointArray corners;
    for (const Point& p : std::vector<Point>{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}) {
        corners.append(p.x, p.y, p.z);
    }
    // One element of value 3: a single polygon with three corners.
    MIntArray counts(1, 3);
    MIntArray connects;
    for (int i = 0; i < 3; ++i) {
        connects.append(i);
    }
    MStatus status;
    MFnMesh mesh;
    // Given a transform as parent, create() puts the new shape directly under it and makes no
    // transform of its own, as the long name below shows.
    mesh.create(3, 1, corners, counts, connects, scene_test::nodeNamed("holder"), &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(eval("ls -long -type mesh;").sa, std::vector<std::string>{"|grp|holder|polySurfaceShape1"});

    MPointArray world;
    ASSERT_TRUE(mesh.getPoints(world, MSpace::kWorld));
    // holder turns (1,0,0) about Y to (0,0,-1) and adds (1,0,0); grp then
    // doubles and lifts by 5.
    expectPoints(world, {{2, 5, -2}, {4, 5, 0}, {2, 7, 0}});
    // The holder's own origin: its offset (1, 0, 0) is doubled by grp and lifted by 5. Its
    // rotation has no effect on that point.
    EXPECT_EQ(eval("xform -q -ws -t holder;").fa, (std::vector<double>{2.0, 5.0, 0.0}));
}

TEST_F(GeometryTest, WorldSpaceNeedsAPath)
{
    run("polyCube;");
    // The function set gets a node and not a path. A node can be instanced under several parents,
    // so it does not say which transforms lead to world space; object space needs none.
    MFnMesh mesh(scene_test::nodeNamed("pCubeShape1"));
    MPointArray points;
    EXPECT_EQ(mesh.getPoints(points, MSpace::kWorld), MS::kInvalidParameter);
    EXPECT_TRUE(mesh.getPoints(points, MSpace::kObject));
    EXPECT_EQ(points.length(), 8u);
}

TEST_F(GeometryTest, NurbsPlaneCVsRunUOuterVInner)
{
    // There are as many CVs as spans plus degree: 2 + 3 = 5 in U and 1 + 3 = 4 in V. The length
    // ratio 1 makes the length equal to the width of 6.
    run("nurbsPlane -u 2 -v 1 -d 3 -w 6 -lr 1;");
    MStatus status;
    MFnNurbsSurface surface(pathTo("nurbsPlane1"), &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(surface.numCVsInU(), 5);
    EXPECT_EQ(surface.numCVsInV(), 4);
    MPointArray cvs;
    ASSERT_TRUE(surface.getCVs(cvs));
    ASSERT_EQ(cvs.length(), 20u);
    // Two cubic spans in U put the CVs at 0, 1/6, 1/2, 5/6 and 1 of the
    // width; one in V at 0, 1/3, 2/3 and 1 of the length.
    const double alongU[5] = {-3.0, -2.0, 0.0, 2.0, 3.0};
    // V starts at +Z and runs towards -Z, so the values fall while the index grows.
    const double alongV[4] = {3.0, 1.0, -1.0, -3.0};
    for (unsigned int u = 0; u < 5; ++u) {
        for (unsigned int v = 0; v < 4; ++v) {
            // V varies fastest, so a step in U skips the four CVs of a column.
            const MPoint& cv = cvs[u * 4 + v];
            EXPECT_NEAR(cv.x, alongU[u], 1e-9) << u << "," << v;
            EXPECT_NEAR(cv.y, 0.0, 1e-9);
            EXPECT_NEAR(cv.z, alongV[v], 1e-9) << u << "," << v;
        }
    }

    run("move 0 0 7 nurbsPlane1;");
    MPointArray world;
    // The surface was attached before the move, so this also shows that world space follows the
    // transform's current values.
    ASSERT_TRUE(surface.getCVs(world, MSpace::kWorld));
    // Index 19 is 4 * 4 + 3, the last CV, the same one that MEL calls cv[4][3]. Without a space
    // flag pointPosition answers in world space.
    EXPECT_NEAR(world[19].z, -3.0 + 7.0, 1e-9);
    EXPECT_EQ(eval("pointPosition nurbsPlane1.cv[4][3];").fa, (std::vector<double>{3.0, 0.0, 4.0}));
}

TEST_F(GeometryTest, PatchCountsGiveCVGrids)
{
    // Counts are patches plus degree, with one patch and degree 3 as the defaults: -u 3 -v 2 gives
    // 6 and 5, and -u 1 -v 5 -d 2 gives 3 and 7.
    const struct {
        const char* flags;
        int cvsU;
        int cvsV;
    } cases[] = {
        {"", 4, 4},
        {"-u 3 -v 2", 6, 5},
        {"-u 4 -v 4 -d 1", 5, 5},
        {"-u 1 -v 5 -d 2", 3, 7},
    };
    for (const auto& c : cases) {
        // A new scene frees the name, so every row finds its surface as nurbsPlane1.
        run("file -new -f;");
        ASSERT_TRUE(run(std::string("nurbsPlane ") + c.flags + ";")) << c.flags;
        MFnNurbsSurface surface(pathTo("nurbsPlane1"));
        EXPECT_EQ(surface.numCVsInU(), c.cvsU) << c.flags;
        EXPECT_EQ(surface.numCVsInV(), c.cvsV) << c.flags;
        MPointArray cvs;
        surface.getCVs(cvs);
        EXPECT_EQ(cvs.length(), static_cast<unsigned int>(c.cvsU * c.cvsV)) << c.flags;
    }
}

TEST_F(GeometryTest, PolygonIteratorResultsAreUnsignedFromVersion700)
{
    using IndexType = decltype(std::declval<MItMeshPolygon&>().index());
    using CountType = decltype(std::declval<MItMeshPolygon&>().polygonVertexCount());
#if MAYA_API_VERSION >= 700
    // decltype and declval work on types alone and call nothing, so this needs no mesh.
    EXPECT_TRUE((std::is_same<IndexType, unsigned int>::value));
    EXPECT_TRUE((std::is_same<CountType, unsigned int>::value));
#else
    EXPECT_TRUE((std::is_same<IndexType, int>::value));
    EXPECT_TRUE((std::is_same<CountType, int>::value));
#endif
}

TEST_F(GeometryTest, PrimitiveFlagsOutsideTheirRangeAreRefused)
{
    // The list mixes values outside a flag's range, an unknown flag, a flag without its value, and
    // a plane whose 5000 by 5000 quads would be 25 million faces.
    for (const char* command :
         {"polyCube -w 0;", "polyCube -sx 2;", "polyCube -cuv 7;", "polyPlane -sx 0;", "polyPlane -sx 5000 -sy 5000;",
          "nurbsPlane -d 9;", "nurbsPlane -u 0;", "polyCube -bogus 1;", "polyPlane -w;"}) {
        // Clearing before each command ties the count of exactly one error to that command.
        scene_test::clearMessages();
        EXPECT_FALSE(run(command)) << command;
        EXPECT_EQ(scene_test::errors().size(), 1u) << command;
    }
    // A refused command must leave no half-made shape behind.
    EXPECT_TRUE(eval("ls -type mesh -type nurbsSurface;").sa.empty());
}

}  // namespace
