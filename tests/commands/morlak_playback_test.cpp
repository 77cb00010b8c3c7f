// The road of one cache, end to end: a moving mesh captured frame by frame
// in world space plays back through meshCacheNode where it was.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

#include "morlak_scene.h"

namespace morlaktest {
namespace {

const double kPi = 3.14159265358979323846;

struct Point {
    double x, y, z;
};

// The unit cube's corners in the host's vertex order.
const Point kCubeCorners[8] = {
    {-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {-0.5, 0.5, 0.5},   {0.5, 0.5, 0.5},
    {-0.5, 0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5},
};

// At frame f the cube is turned 10 f degrees about Y and moved f along X and
// 2 f up: a turn by a about Y takes (x, y, z) to (x cos a + z sin a, y,
// -x sin a + z cos a).
std::string placementAt(int frame)
{
    return "xform -ro 0 " + std::to_string(10 * frame) + " 0 -t " + std::to_string(frame) + " " +
           std::to_string(2 * frame) + " 0 ball;";
}

Point placedAt(const Point& p, int frame)
{
    const double a = 10.0 * frame * kPi / 180.0;
    return {p.x * std::cos(a) + p.z * std::sin(a) + frame, p.y + 2.0 * frame, -p.x * std::sin(a) + p.z * std::cos(a)};
}

using MorlakPlayback = MorlakScene;

TEST_F(MorlakPlayback, FramesCapturedOneByOnePlayBackWhereTheyWere)
{
    ASSERT_TRUE(mel("polyCube -n ball;"));
    for (int frame = 1; frame <= 5; ++frame) {
        ASSERT_TRUE(mel(placementAt(frame)));
        ASSERT_TRUE(mel("currentTime " + std::to_string(frame) + ";"));
        ASSERT_TRUE(morlak("-w true"));
    }

    const std::string prefix = workspace() + "/data/ballShape";
    ASSERT_TRUE(mel("createNode meshCacheNode -n cacheNode;"));
    ASSERT_TRUE(mel("setAttr -type \"string\" cacheNode.cachePath \"" + prefix + "\";"));
    ASSERT_TRUE(mel("setAttr cacheNode.minFrame 1; setAttr cacheNode.maxFrame 5; setAttr cacheNode.frameStep 1;"));
    ASSERT_TRUE(mel("createNode mesh -n playShape;"));
    ASSERT_TRUE(mel("connectAttr cacheNode.outMesh playShape.inMesh;"));

    MSelectionList list;
    MDagPath shape;
    ASSERT_TRUE(list.add("playShape") && list.getDagPath(0, shape));
    for (int frame = 1; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(mel("setAttr cacheNode.frame " + std::to_string(frame) + ";"));
        MStatus status;
        MFnMesh mesh(shape, &status);
        ASSERT_EQ(status, MStatus::kSuccess);
        MPointArray points;
        ASSERT_EQ(mesh.getPoints(points, MSpace::kObject), MStatus::kSuccess);
        ASSERT_EQ(points.length(), 8u);
        EXPECT_EQ(mesh.numPolygons(), 6);
        for (unsigned int i = 0; i < 8; ++i) {
            const Point expected = placedAt(kCubeCorners[i], frame);
            EXPECT_NEAR(points[i].x, expected.x, 1e-9) << "point " << i;
            EXPECT_NEAR(points[i].y, expected.y, 1e-9) << "point " << i;
            EXPECT_NEAR(points[i].z, expected.z, 1e-9) << "point " << i;
        }
    }
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace morlaktest
