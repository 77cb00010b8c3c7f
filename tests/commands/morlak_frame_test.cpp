// What morlak writes into a file: the bytes of a mesh and of the NURBS
// variant, UV ids without UVs, and object against world space.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshcache/cache_frame.h"
#include "morlak_scene.h"

namespace morlaktest {
namespace {

struct Point {
    double x, y, z;
};

// The transform every space test puts its shape under: rotated 90 degrees
// about Y, then moved. A point (x, y, z) of the shape lands at (z, y, -x)
// before the move.
const char* const kPlacement = "xform -ro 0 90 0 -t 10 2 -3 ";

Point placed(const Point& p)
{
    return {p.z + 10.0, p.y + 2.0, -p.x - 3.0};
}

// The unit cube's corners in the host's vertex order: the +Z face bottom
// then top, the top of the -Z face, then its bottom.
const Point kCubeCorners[8] = {
    {-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {-0.5, 0.5, 0.5},   {0.5, 0.5, 0.5},
    {-0.5, 0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5},
};

void expectPointsNear(const std::vector<meshcache::CachePoint>& actual, const std::vector<Point>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12) << "point " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-12) << "point " << i;
    }
}

std::vector<Point> plainPoints(const std::vector<meshcache::CachePoint>& points)
{
    std::vector<Point> result;
    for (const meshcache::CachePoint& p : points) {
        result.push_back({p.x, p.y, p.z});
    }
    return result;
}

using MorlakFrame = MorlakScene;

TEST_F(MorlakFrame, CubeFileHasHeaderCountsAndMatchingLength)
{
    ASSERT_TRUE(mel("polyCube -n box;"));
    ASSERT_TRUE(morlak());
    const std::vector<unsigned char> bytes = readFile(defaultFile("boxShape", 1));
    const int P = 6, V = 8, F = 24, U = 14;
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(16 + 4 * P + 8 * F + 24 * V + 16 * U));
    EXPECT_EQ(int32At(bytes, 0), P);
    EXPECT_EQ(int32At(bytes, 4), V);
    EXPECT_EQ(int32At(bytes, 8), F);
    EXPECT_EQ(int32At(bytes, 12), U);
    // The cube's UV layout is a cross, so its UV ids part from its vertex ids:
    // the bottom face, polygon 3, has vertices 6 7 1 0 and UVs 6 7 9 8.
    const std::size_t face3 = 16 + 4 * P + 8 * 12;
    const int expected[4][2] = {{6, 6}, {7, 7}, {1, 9}, {0, 8}};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(int32At(bytes, face3 + 8 * j), expected[j][0]) << "vertex id of face vertex " << j;
        EXPECT_EQ(int32At(bytes, face3 + 8 * j + 4), expected[j][1]) << "UV id of face vertex " << j;
    }
}

// A 2 x 1 plane, 2 wide and 1 deep: two quads over six vertices, each vertex
// with its own UV, laid out by hand.
TEST_F(MorlakFrame, SmallMeshBytesFieldByField)
{
    ASSERT_TRUE(mel("polyPlane -w 2 -h 1 -sx 2 -sy 1 -n strip;"));
    ASSERT_TRUE(morlak());
    const std::vector<unsigned char> bytes = readFile(defaultFile("stripShape", 1));
    ASSERT_EQ(bytes.size(), 16u + 4 * 2 + 8 * 8 + 24 * 6 + 16 * 6);

    const std::int32_t header[4] = {2, 6, 8, 6};  // P, V, F, U
    const std::int32_t counts[2] = {4, 4};
    const std::int32_t faceVertices[8][2] = {{0, 0}, {1, 1}, {4, 4}, {3, 3}, {1, 1}, {2, 2}, {5, 5}, {4, 4}};
    const double points[6][3] = {{-1, 0, 0.5}, {0, 0, 0.5}, {1, 0, 0.5}, {-1, 0, -0.5}, {0, 0, -0.5}, {1, 0, -0.5}};
    const double uvs[6][2] = {{0, 0}, {0.5, 0}, {1, 0}, {0, 1}, {0.5, 1}, {1, 1}};

    std::size_t at = 0;
    for (std::int32_t value : header) {
        EXPECT_EQ(int32At(bytes, at), value) << "offset " << at;
        at += 4;
    }
    for (std::int32_t value : counts) {
        EXPECT_EQ(int32At(bytes, at), value) << "offset " << at;
        at += 4;
    }
    for (const auto& record : faceVertices) {
        EXPECT_EQ(int32At(bytes, at), record[0]) << "offset " << at;
        EXPECT_EQ(int32At(bytes, at + 4), record[1]) << "offset " << at + 4;
        at += 8;
    }
    for (const auto& point : points) {
        for (double coordinate : point) {
            EXPECT_EQ(float64At(bytes, at), coordinate) << "offset " << at;
            at += 8;
        }
    }
    for (const auto& uv : uvs) {
        for (double coordinate : uv) {
            EXPECT_EQ(float64At(bytes, at), coordinate) << "offset " << at;
            at += 8;
        }
    }
    EXPECT_EQ(at, bytes.size());
}

TEST_F(MorlakFrame, FaceVerticesWithoutUvsStoreMinusOne)
{
    ASSERT_TRUE(mel("polyPlane -sx 1 -sy 1 -cuv 0 -n bare;"));
    ASSERT_TRUE(morlak());
    const std::string file = defaultFile("bareShape", 1);
    EXPECT_EQ(readFile(file).size(), 16u + 4 * 1 + 8 * 4 + 24 * 4);
    const meshcache::CacheFrame frame = readFrame(file);
    EXPECT_EQ(frame.polygonConnects, (std::vector<std::int32_t>{0, 1, 3, 2}));
    EXPECT_EQ(frame.uvIds, (std::vector<std::int32_t>{-1, -1, -1, -1}));
    EXPECT_TRUE(frame.uValues.empty());
}

// Object space unless -w says true, for a mesh.
TEST_F(MorlakFrame, MeshPointsInObjectOrWorldSpace)
{
    struct Case {
        const char* flags;
        const char* name;
        bool world;
    };
    const Case cases[] = {
        {"", "plain", false},
        {"-w false", "objectSpace", false},
        {"-w true", "worldSpace", true},
        {"-world on", "worldLong", true},
    };
    std::vector<Point> object(kCubeCorners, kCubeCorners + 8);
    std::vector<Point> world;
    for (const Point& p : object) {
        world.push_back(placed(p));
    }
    ASSERT_TRUE(mel("polyCube -n box;"));
    ASSERT_TRUE(mel(std::string(kPlacement) + "box;"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(morlak(std::string(c.flags) + " -n " + c.name));
        expectPointsNear(readFrame(defaultFile(c.name, 1)).points, c.world ? world : object);
    }
}

TEST_F(MorlakFrame, NurbsSurfaceWritesItsCvsOnly)
{
    struct Case {
        const char* name;
        int patchesU, patchesV, degree;
        int cvs;
    };
    // A plane of degree d over u x v patches has (u + d) x (v + d) CVs.
    const Case cases[] = {{"cubic", 1, 1, 3, 16}, {"wide", 2, 1, 3, 20}, {"linear", 1, 1, 1, 4}};
    for (const Case& c : cases) {
        const std::string name = c.name;
        SCOPED_TRACE(name);
        ASSERT_TRUE(mel("nurbsPlane -u " + std::to_string(c.patchesU) + " -v " + std::to_string(c.patchesV) + " -d " +
                        std::to_string(c.degree) + " -n " + name + ";"));
        ASSERT_TRUE(morlak());
        const std::vector<unsigned char> bytes = readFile(defaultFile(name + "Shape", 1));
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(28 + 24 * c.cvs));
        const std::int32_t header[7] = {1, c.cvs, 1, 1, 0, 0, 0};
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(int32At(bytes, 4 * i), header[i]) << "int32 " << i;
        }
    }
}

// Object space unless -w says true, for a NURBS surface: the world-space CVs
// are the object-space ones under the transform.
TEST_F(MorlakFrame, NurbsCvsInObjectOrWorldSpace)
{
    ASSERT_TRUE(mel("nurbsPlane -w 4 -n sheet;"));
    ASSERT_TRUE(mel(std::string(kPlacement) + "sheet;"));
    ASSERT_TRUE(morlak("-n object"));
    ASSERT_TRUE(morlak("-n world -w true"));
    const std::vector<meshcache::CachePoint> object = readFrame(defaultFile("object", 1)).points;
    ASSERT_EQ(object.size(), 16u);
    // The plane is 4 wide, centred at the origin: its corner CVs are 2 out.
    double reach = 0.0;
    std::vector<Point> world;
    for (const Point& p : plainPoints(object)) {
        reach = std::fmax(reach, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
        world.push_back(placed(p));
    }
    EXPECT_NEAR(reach, 2.0, 1e-12);
    expectPointsNear(readFrame(defaultFile("world", 1)).points, world);
}

}  // namespace
}  // namespace morlaktest
