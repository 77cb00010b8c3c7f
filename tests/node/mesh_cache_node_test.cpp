// meshCacheNode's compute, driven through the headless host as a user would:
// MEL builds the scene, a mesh shape fed by outMesh shows the result.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

#include "cache_files.h"
#include "node_scene.h"
#include "scene/depend_node.h"

namespace nodetest {
namespace {

using Points = std::vector<MPoint>;

// Drives the node from stored frame files to the points on a connected mesh shape, and checks
// status, messages and kept samples along the way. A typical test writes strip files, builds the
// scene with createPlayback, sets the frame, evaluates outMesh and then compares the shape's
// points. Strips shift evenly with their frame number, which makes the blended result predictable.
// Messages pile up until they are cleared, so tests clear them just before the evaluation whose
// errors they compare. Failure tests first show a good frame, since an empty scene could not tell
// a kept result from a lost one.
Points pointsOf(const MPointArray& array)
{
    Points points;
    for (unsigned int i = 0; i < array.length(); ++i) {
        points.push_back(array[i]);
    }
    return points;
}

// Each point is (frame + column, 10 * frame + row, -frame), with quads + 1 columns and two rows.
// This is linear in the frame, so files 6 and 11 blended by 0.2 give x = 6 + 0.2 * 5 = 7, exactly
// the strip of frame 7.
Points stripPointsOf(int frame, int quads = 2)
{
    return pointsOf(toHostPoints(stripPoints(frame, quads)));
}

void expectPointsNear(const Points& actual, const Points& expected)
{
    // Fatal, so the loop does not index past a shorter result. It leaves just this helper; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Blending works in floating point, hence the small tolerance; w takes no part in the
        // movement and must be exactly 1.
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12) << "point " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-12) << "point " << i;
        EXPECT_EQ(actual[i].w, 1.0) << "point " << i;
    }
}

// Exactly equal: a sample shown unblended is the file's numbers, bit for bit.
void expectPointsEqual(const Points& actual, const Points& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "point " << i;
    }
}

// The points lie in two rows of quads + 1, and each polygon goes along the first row and back
// along the second. For two quads this gives {0, 1, 4, 3} and {1, 2, 5, 4}.
std::vector<std::vector<int>> stripPolygons(int quads = 2)
{
    std::vector<std::vector<int>> polygons;
    for (int quad = 0; quad < quads; ++quad) {
        polygons.push_back({quad, quad + 1, quads + 1 + quad + 1, quads + 1 + quad});
    }
    return polygons;
}

class MeshCacheNodeTest : public NodeScene {
protected:
    // Must spell the name as the node does, for instance prefix + ".7.mcf", because the tests also
    // compare it with the text of the node's messages.
    std::string frameFile(int frame, const std::string& base = "cache") const
    {
        return prefix(base) + "." + std::to_string(frame) + ".mcf";
    }
    void writeStrip(int frame, int quads = 2, const std::string& base = "cache")
    {
        writeFrame(frameFile(frame, base), stripFrame(frame, quads));
    }
    // Reads what arrived at the shape, not the node's output plug. After a failed compute this is
    // still the earlier mesh.
    Points shownPoints()
    {
        const MeshSnapshot mesh = shapeMesh();
        EXPECT_TRUE(mesh.valid) << "the shape shows no mesh";
        return pointsOf(mesh.points);
    }
    // Shows stored frame 2 (frameStep 1), so that a failing request has an
    // earlier output and earlier members to keep.
    void showFrameTwoFirst()
    {
        writeStrip(2);
        createPlayback(prefix(), 1, 24, 1);
        setInt("cacheNode.frame", 2);
        // Fatal checks end this helper only, so a test that calls it carries on even when the
        // starting state was not reached.
        ASSERT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
        ASSERT_TRUE(errors().empty());
        ASSERT_EQ(shownPoints(), stripPointsOf(2));
    }
    // Looks at the node's own members, because the output could stay unchanged while the samples
    // behind it had already been overwritten by a refused file.
    void expectMembersHoldStrip(int frame, const char* when)
    {
        SCOPED_TRACE(when);
        const MeshCacheNode& node = cacheNode();
        expectPointsEqual(pointsOf(MeshCacheNodeInspector::points(node)), stripPointsOf(frame));
        const meshcache::CacheFrame expected = stripFrame(frame);
        // The lengths are checked fatally before the loop reads the node's connects by the
        // expected size.
        ASSERT_EQ(MeshCacheNodeInspector::polygonCounts(node).length(), expected.polygonCounts.size());
        ASSERT_EQ(MeshCacheNodeInspector::polygonConnects(node).length(), expected.polygonConnects.size());
        for (unsigned int i = 0; i < expected.polygonConnects.size(); ++i) {
            EXPECT_EQ(MeshCacheNodeInspector::polygonConnects(node)[i], expected.polygonConnects[i]);
            EXPECT_EQ(MeshCacheNodeInspector::uvIds(node)[i], expected.uvIds[i]);
        }
        EXPECT_EQ(MeshCacheNodeInspector::uvCount(node), expected.uValues.size());
    }
};

TEST_F(MeshCacheNodeTest, SteppedFrameReadsTwoStoredFramesAndBlendsByTheFramesPlace)
{
    writeStrip(6);
    writeStrip(11);
    // Stored frames count from minFrame in steps: 1, 6, 11 and so on. Frame 7 lies six past the
    // start, so the first file is 6, the next is 11, and the remainder 1 of 5 gives the weight
    // 0.2.
    createPlayback(prefix(), 1, 24, 5);
    setInt("cacheNode.frame", 7);

    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
    EXPECT_TRUE(errors().empty());
    const MeshSnapshot mesh = shapeMesh();
    ASSERT_TRUE(mesh.valid);
    // 20 % of the way from frame 6's points to frame 11's, worked out by hand.
    expectPointsNear(pointsOf(mesh.points), {MPoint(7, 70, -7), MPoint(8, 70, -7), MPoint(9, 70, -7), MPoint(7, 71, -7),
                                             MPoint(8, 71, -7), MPoint(9, 71, -7)});
    EXPECT_EQ(mesh.polygons, stripPolygons());
    EXPECT_EQ(mesh.uvCount, 0) << "the output carries no UVs";
    // The blend goes into the first sample; the second is kept as it was read.
    expectPointsEqual(pointsOf(MeshCacheNodeInspector::nextPoints(cacheNode())), stripPointsOf(11));
}

// Beyond the range the stored frames stay clamped while the weight follows
// the requested frame: above maxFrame it keeps cycling, below minFrame it is
// negative and moves away from the next sample.
TEST_F(MeshCacheNodeTest, WeightComesFromTheUnclampedFrame)
{
    // These four are the files the rows need. Frames 11 and 16 are left out, so a wrongly chosen
    // stored frame shows up as an error message.
    for (int frame : {1, 6, 21, 24}) {
        writeStrip(frame);
    }
    const struct {
        int frame;
        MPoint firstPoint;  // worked out by hand from the two samples
    } rows[] = {
        {24, MPoint(22.8, 228, -22.8)},  // 21 and 24, weight 0.6
        {25, MPoint(23.4, 234, -23.4)},  // weight 0.8
        {26, MPoint(21, 210, -21)},      // weight 0
        {30, MPoint(23.4, 234, -23.4)},  // weight 0.8 again
        {0, MPoint(0, 0, 0)},            // 1 and 6, weight -0.2
        {-3, MPoint(-3, -30, 3)},        // weight -0.8
        {-4, MPoint(1, 10, -1)},         // weight 0
    };
    // The weight is ((frame - 1) rem 5) / 5, with the sign of the dividend. Frame 25 gives 24 rem
    // 5 = 4, so 0.8, and x = 21 + 0.8 * (24 - 21) = 23.4. Frame -3 gives -4 rem 5 = -4, so -0.8,
    // and x = 1 - 0.8 * (6 - 1) = -3.
    createPlayback(prefix(), 1, 24, 5);
    for (const auto& row : rows) {
        SCOPED_TRACE("frame " + std::to_string(row.frame));
        setInt("cacheNode.frame", row.frame);
        EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
        const Points shown = shownPoints();
        ASSERT_FALSE(shown.empty());
        EXPECT_NEAR(shown[0].x, row.firstPoint.x, 1e-12);
        EXPECT_NEAR(shown[0].y, row.firstPoint.y, 1e-12);
        EXPECT_NEAR(shown[0].z, row.firstPoint.z, 1e-12);
    }
    EXPECT_TRUE(errors().empty());

    // A frame on a stored frame still reads the next one, and misses it.
    setInt("cacheNode.frame", 6);
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
    // The weight here is 0, so file 11 could not change the picture, yet it is opened and its
    // absence logged. The compute still succeeds with the first sample as read.
    EXPECT_EQ(errors(), std::vector<std::string>{"Failed to open file " + frameFile(11)});
    expectPointsEqual(shownPoints(), stripPointsOf(6));
}

// The node's failure table, one row at a time, each in a fresh scene that
// already shows stored frame 2; then frame 7 with frameStep 5 (6 and 11).
TEST_F(MeshCacheNodeTest, FailureTable)
{
    // Which points the shape must end up with: the ones from before the request, the first sample
    // unblended, or the blend of both.
    enum class Shown {
        FrameTwo,
        FrameSix,
        Blended
    };
    struct Row {
        const char* situation;
        bool sixPresent;
        bool sixIsNurbs;
        bool elevenPresent;
        MStatus::MStatusCode status;
        std::vector<std::string> errors;  // "6" and "11" stand for the frame files
        Shown shown;
    };
    // The refused rows store frame 6 as a NURBS file, whose polygon of no vertices the host turns
    // down. The topology is that of file 6, although the message names file 11. Where two errors
    // are listed, their order is the order of logging: opening comes before creating.
    const std::vector<Row> rows = {
        {"first sample's file missing", false, false, true, MStatus::kFailure, {"open 6"}, Shown::FrameTwo},
        {"both missing: the second is never looked for",
         false,
         false,
         false,
         MStatus::kFailure,
         {"open 6"},
         Shown::FrameTwo},
        {"second sample's file missing", true, false, false, MStatus::kSuccess, {"open 11"}, Shown::FrameSix},
        {"mesh refused: names the second file", true, true, true, MStatus::kFailure, {"create 11"}, Shown::FrameTwo},
        {"mesh refused, second missing: still names it",
         true,
         true,
         false,
         MStatus::kFailure,
         {"open 11", "create 11"},
         Shown::FrameTwo},
        {"all well", true, false, true, MStatus::kSuccess, {}, Shown::Blended},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        // Removes the nodes of the row before, so that its output and kept samples cannot stand in
        // for this row's.
        ASSERT_TRUE(mel("file -new -f;"));
        clearMessages();
        // The row's index, taken from its address in the vector; this works because the loop
        // variable is a reference. Without names of its own, the row that lacks file 11 would find
        // the one written by the row before it.
        const std::string base = "row" + std::to_string(&row - rows.data());
        writeFrame(frameFile(2, base), stripFrame(2));
        if (row.sixPresent && row.sixIsNurbs) {
            writeNurbsFrame(frameFile(6, base), stripPoints(6));
        } else if (row.sixPresent) {
            writeFrame(frameFile(6, base), stripFrame(6));
        }
        if (row.elevenPresent) {
            writeFrame(frameFile(11, base), stripFrame(11));
        }
        // Step 1 at first, so showing frame 2 needs a single file and succeeds whichever of 6 and
        // 11 exist.
        createPlayback(prefix(base), 1, 24, 1);
        setInt("cacheNode.frame", 2);
        ASSERT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
        ASSERT_EQ(shownPoints(), stripPointsOf(2));

        setInt("cacheNode.frameStep", 5);
        setInt("cacheNode.frame", 7);
        // Cleared after both settings, so the list compared below belongs to the request for frame
        // 7.
        clearMessages();
        EXPECT_EQ(evaluateOutMesh().statusCode(), row.status);
        std::vector<std::string> expectedErrors;
        for (const std::string& error : row.errors) {
            // Splits the shorthand at its space: "create 11" is not an open, and the text after
            // the space gives 11, so the expected message is "Failed to create mesh " with the
            // name of file 11.
            const bool open = error.compare(0, 5, "open ") == 0;
            const int frame = std::stoi(error.substr(error.find(' ') + 1));
            expectedErrors.push_back(std::string(open ? "Failed to open file " : "Failed to create mesh ") +
                                     frameFile(frame, base));
        }
        EXPECT_EQ(errors(), expectedErrors);

        switch (row.shown) {
            case Shown::FrameTwo:
                // Both ends of the connection are checked: the output plug must keep its mesh and
                // the shape must go on showing it.
                expectPointsEqual(pointsOf(outMeshPoints()), stripPointsOf(2));
                expectPointsEqual(shownPoints(), stripPointsOf(2));
                break;
            case Shown::FrameSix:
                expectPointsEqual(shownPoints(), stripPointsOf(6));
                break;
            case Shown::Blended:
                expectPointsNear(shownPoints(), stripPointsOf(7));
                break;
        }
    }
}

TEST_F(MeshCacheNodeTest, AnotherPlugIsNotComputedButTheFilesAreReadAllTheSame)
{
    writeStrip(6);
    writeStrip(11);
    createPlayback(prefix(), 1, 24, 5);
    setInt("cacheNode.frame", 7);

    host::DependNode* node = host::nodeOf(nodeObject());
    ASSERT_NE(node, nullptr);
    // Three computes in a row must leave the same blend. Each starts from file 6 read anew;
    // blending the kept sample once more would move x from 7 to 7 + 0.2 * (11 - 7) = 7.8.
    for (const MObject* attribute : {&MeshCacheNode::frame, &MeshCacheNode::cachePath, &MeshCacheNode::frameStep}) {
        clearMessages();
        EXPECT_EQ(node->compute(node->attributeIndex(*attribute)).statusCode(), MStatus::kUnknownParameter);
        EXPECT_TRUE(errors().empty());
    }
    // Both files were read and blended into the kept sample.
    expectPointsNear(pointsOf(MeshCacheNodeInspector::points(cacheNode())), stripPointsOf(7));
    expectPointsEqual(pointsOf(MeshCacheNodeInspector::nextPoints(cacheNode())), stripPointsOf(11));
}

// A first file that opens but does not read whole fails as a missing one:
// the earlier output and the kept sample stay.
TEST_F(MeshCacheNodeTest, UnreadableFirstFileKeepsTheEarlierOutputAndSample)
{
    // Frame 99 is written just to get the bytes of a good file, which the rows below cut short.
    const std::vector<unsigned char> whole = [&] {
        writeStrip(99);
        return readFile(frameFile(99));
    }();
    std::vector<unsigned char> withHugeCount = headerBytes(1, 0x7fffffff, 4, 0);
    // The 184 bytes after the 16-byte header hold at most seven points of 24 bytes, so the claimed
    // count has to be refused against the file's size.
    withHugeCount.resize(200, 0);
    // At eight bytes per face vertex, a connect and a UV id, this count needs 0x100000008 bytes.
    // Cut to 32 bits that would be 8, which the 48 bytes after the header could hold, so the size
    // has to be worked out in a wider type to be refused.
    std::vector<unsigned char> faceVerticesOverflow = headerBytes(0, 0, 0x20000001, 0);
    faceVerticesOverflow.resize(64, 0);
    const struct {
        const char* fault;
        std::vector<unsigned char> bytes;
    } broken[] = {
        {"empty file", {}},
        {"ends inside the header", std::vector<unsigned char>(whole.begin(), whole.begin() + 7)},
        {"header only", std::vector<unsigned char>(whole.begin(), whole.begin() + 16)},
        {"ends inside the points", std::vector<unsigned char>(whole.begin(), whole.end() - 100)},
        {"negative point count", headerBytes(0, -1, 0, 0)},
        {"negative polygon count", headerBytes(-2, 0, 0, 0)},
        {"point count beyond the file", withHugeCount},
        {"face-vertex bytes beyond 32 bits", faceVerticesOverflow},
    };
    showFrameTwoFirst();
    for (const auto& file : broken) {
        SCOPED_TRACE(file.fault);
        writeFile(frameFile(3), file.bytes);
        setInt("cacheNode.frame", 3);
        clearMessages();
        EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kFailure);
        EXPECT_EQ(errors(), std::vector<std::string>{"Failed to open file " + frameFile(3)});
        // Checked after each file, since one refusal that disturbed the samples would otherwise be
        // hidden by the next.
        expectMembersHoldStrip(2, "after the refused file");
        expectPointsEqual(pointsOf(outMeshPoints()), stripPointsOf(2));
        expectPointsEqual(shownPoints(), stripPointsOf(2));
    }
    // Still a working node: a good file is shown again.
    setInt("cacheNode.frame", 2);
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
    expectPointsEqual(shownPoints(), stripPointsOf(2));
}

// A second file that the reader refuses counts as a missing one.
TEST_F(MeshCacheNodeTest, UnreadableSecondFileLeavesTheFirstSampleUnblended)
{
    const struct {
        const char* fault;
        std::vector<unsigned char> bytes;
    } broken[] = {
        {"ends inside the header", {1, 2, 3}},
        {"negative point count", headerBytes(2, -6, 8, 0)},
        {"ends inside the points",
         [] {
             std::vector<unsigned char> bytes = headerBytes(0, 6, 0, 0);
             // The header promises six points, while the body has room for exactly five of 24
             // bytes.
             bytes.resize(16 + 24 * 5, 0);
             return bytes;
         }()},
    };
    writeStrip(6);
    createPlayback(prefix(), 1, 24, 5);
    setInt("cacheNode.frame", 7);
    for (const auto& file : broken) {
        SCOPED_TRACE(file.fault);
        writeFile(frameFile(11), file.bytes);
        // Replacing a file on disk tells the node nothing. Setting the frame away and back marks
        // outMesh for computing again with the same request.
        mel("setAttr cacheNode.frame 8; setAttr cacheNode.frame 7;");
        clearMessages();
        EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
        EXPECT_EQ(errors(), std::vector<std::string>{"Failed to open file " + frameFile(11)});
        expectPointsEqual(shownPoints(), stripPointsOf(6));
        // The second sample is emptied, so a later reader of it cannot take an older file's points
        // for this one's.
        EXPECT_EQ(MeshCacheNodeInspector::nextPoints(cacheNode()).length(), 0u);
    }
}

TEST_F(MeshCacheNodeTest, SamplesOfDifferentSizesBlendOnlyThePointsBothHold)
{
    // A longer second sample: the first sample's six points are blended with
    // the second's first six; the output keeps six points.
    writeStrip(6, 2);
    writeStrip(11, 4);
    createPlayback(prefix(), 1, 24, 5);
    setInt("cacheNode.frame", 7);
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
    MeshSnapshot mesh = shapeMesh();
    // Points pair up by index, not by place in the strip. Index 3 starts the second row in file 6,
    // (6, 61, -6), but is still in the first row of the wider file 11, (14, 110, -11); 20 % of the
    // way lies at (7.6, 70.8, -7).
    expectPointsNear(pointsOf(mesh.points), {MPoint(7, 70, -7), MPoint(8, 70, -7), MPoint(9, 70, -7),
                                             MPoint(7.6, 70.8, -7), MPoint(8.6, 70.8, -7), MPoint(8.6, 71, -7)});
    EXPECT_EQ(mesh.polygons, stripPolygons(2));

    // A shorter second sample: its six points move the first six of ten; the
    // other four stay where the first sample has them.
    writeStrip(6, 4);
    writeStrip(11, 2);
    mel("setAttr cacheNode.frame 8; setAttr cacheNode.frame 7;");
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
    mesh = shapeMesh();
    // Again by index: point 3 is (9, 60, -6) in the wide file 6 and (11, 111, -11) in file 11,
    // which gives (9.4, 70.2, -7). From index 6 on there is no partner, so file 6's values stand.
    expectPointsNear(pointsOf(mesh.points),
                     {MPoint(7, 70, -7), MPoint(8, 70, -7), MPoint(9, 70, -7), MPoint(9.4, 70.2, -7),
                      MPoint(10.4, 70.2, -7), MPoint(7.4, 71, -7), MPoint(7, 61, -6), MPoint(8, 61, -6),
                      MPoint(9, 61, -6), MPoint(10, 61, -6)});
    EXPECT_EQ(mesh.polygons, stripPolygons(4));
    EXPECT_TRUE(errors().empty());
}

TEST_F(MeshCacheNodeTest, TopologyAlwaysComesFromTheFirstSample)
{
    writeStrip(6);
    writeFrame(frameFile(11), triangulatedStripFrame(11));
    createPlayback(prefix(), 1, 24, 5);
    setInt("cacheNode.frame", 9);  // weight 0.6
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
    const MeshSnapshot mesh = shapeMesh();
    // The second file's triangles leave no trace: its points move the quads, and its connects are
    // not used.
    EXPECT_EQ(mesh.polygons, stripPolygons());
    expectPointsNear(pointsOf(mesh.points), stripPointsOf(9));

    // And the other way round: triangles first, quads second.
    writeFrame(frameFile(6), triangulatedStripFrame(6));
    writeStrip(11);
    mel("setAttr cacheNode.frame 8; setAttr cacheNode.frame 9;");
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
    // Two quads cut into triangles make four polygons; two would mean that the topology came from
    // the second file.
    EXPECT_EQ(shapeMesh().polygons.size(), 4u);
}

// The NURBS variant's one polygon of no vertices is handed to the host as it
// is, and the host refuses it.
TEST_F(MeshCacheNodeTest, NurbsVariantFileIsRefusedByTheHost)
{
    std::vector<meshcache::CachePoint> cvs = stripPoints(6);
    writeNurbsFrame(frameFile(6), cvs);
    createPlayback(prefix(), 1, 24, 1);
    setInt("cacheNode.frame", 6);
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kFailure);
    // With step 1 there is no second file, so the message names the one that was read.
    EXPECT_EQ(errors(), std::vector<std::string>{"Failed to create mesh " + frameFile(6)});

    // What the node read: one polygon of zero vertices, one face vertex, the
    // CVs as points and no UVs.
    const MeshCacheNode& node = cacheNode();
    // Unlike an unreadable file, this one read whole, so it has replaced the members before the
    // host refuses the mesh.
    ASSERT_EQ(MeshCacheNodeInspector::polygonCounts(node).length(), 1u);
    EXPECT_EQ(MeshCacheNodeInspector::polygonCounts(node)[0], 0);
    ASSERT_EQ(MeshCacheNodeInspector::polygonConnects(node).length(), 1u);
    EXPECT_EQ(MeshCacheNodeInspector::polygonConnects(node)[0], 0);
    EXPECT_EQ(MeshCacheNodeInspector::uvCount(node), 0u);
    expectPointsEqual(pointsOf(MeshCacheNodeInspector::points(node)), stripPointsOf(6));
}

TEST_F(MeshCacheNodeTest, NewNodeWithEmptyCachePathLooksInTheCurrentFolder)
{
    // Has to come first: the file name has no folder in it, so it is looked up wherever the
    // process currently is.
    enterFolder();
    ASSERT_TRUE(mel("createNode meshCacheNode -n cacheNode; createNode mesh -n cacheShape;"
                    "connectAttr cacheNode.outMesh cacheShape.inMesh;"));
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kFailure);
    EXPECT_EQ(errors(), std::vector<std::string>{"Failed to open file .1.mcf"});

    writeFrame(path(".1.mcf"), stripFrame(1));
    clearMessages();
    // Nothing on the node was set since the failure. The failed request is not taken as done, so
    // evaluating again finds the file that has appeared.
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
    EXPECT_TRUE(errors().empty());
    expectPointsEqual(shownPoints(), stripPointsOf(1));
}

TEST_F(MeshCacheNodeTest, FramesAreClampedToTheRange)
{
    for (int frame : {1, 5, 10, 12, 24}) {
        writeStrip(frame);
    }
    // The lower limit is applied first and the upper one last. In the row 7 in 10..5, frame 7 is
    // raised to 10 and then brought down to 5, so reversed limits end at maxFrame.
    const struct {
        int frame, minFrame, maxFrame;
        int shown;
    } rows[] = {
        {0, 1, 24, 1}, {-3, 1, 24, 1},  {30, 1, 24, 24}, {12, 1, 24, 12},
        {3, 5, 10, 5}, {11, 5, 10, 10}, {7, 10, 5, 5},  // maxFrame below minFrame: maxFrame wins
    };
    createPlayback(prefix(), 1, 24, 1);
    for (const auto& row : rows) {
        SCOPED_TRACE("frame " + std::to_string(row.frame) + " in " + std::to_string(row.minFrame) + ".." +
                     std::to_string(row.maxFrame));
        setInt("cacheNode.minFrame", row.minFrame);
        setInt("cacheNode.maxFrame", row.maxFrame);
        setInt("cacheNode.frame", row.frame);
        clearMessages();
        EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
        EXPECT_TRUE(errors().empty());
        expectPointsEqual(shownPoints(), stripPointsOf(row.shown));
        EXPECT_EQ(MeshCacheNodeInspector::nextPoints(cacheNode()).length(), 0u) << "frameStep 1 reads one file";
    }
}

TEST_F(MeshCacheNodeTest, CachePathOfAnyLength)
{
    // Longer than any file system takes: the open fails, the message holds
    // the whole name.
    const std::string tooLong = path(std::string(5000, 'n'));
    createPlayback(tooLong, 1, 24, 1);
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kFailure);
    // The whole name must come back in the message, so a buffer of fixed size that cut it would
    // fail here.
    EXPECT_EQ(errors(), std::vector<std::string>{"Failed to open file " + tooLong + ".1.mcf"});

#ifndef _WIN32
    // Far beyond 255 characters but within what the file system takes: read.
    // (Windows programs without long-path support stop at 260.)
    std::string longFolder = path("");
    // The length is spread over folders because a single name is usually limited to 255
    // characters. Six names of 200 with their slashes add 1206.
    for (char letter : {'a', 'b', 'c', 'd', 'e', 'f'}) {
        longFolder += std::string(200, letter) + "/";
    }
    std::error_code error;
    ASSERT_TRUE(std::filesystem::create_directories(longFolder, error)) << error.message();
    const std::string longPrefix = longFolder + "cache";
    writeFrame(longPrefix + ".1.mcf", stripFrame(1));
    ASSERT_TRUE(mel("setAttr -type \"string\" cacheNode.cachePath \"" + longPrefix + "\";"));
    clearMessages();
    EXPECT_EQ(evaluateOutMesh().statusCode(), MStatus::kSuccess);
    EXPECT_TRUE(errors().empty());
    expectPointsEqual(shownPoints(), stripPointsOf(1));
#endif
}

TEST_F(MeshCacheNodeTest, CurrentTimeDrivesTheFrame)
{
    // Only 3 and 5 exist, so a time of 5.75 rounded up to 6 would end in an error message instead
    // of frame 5.
    for (int frame : {3, 5}) {
        writeStrip(frame);
    }
    createPlayback(prefix(), 1, 24, 1);
    ASSERT_TRUE(mel("connectAttr time1.outTime cacheNode.frame; currentTime 3;"));
    // Reading the shape is enough to have the new time carried through the node; no evaluation is
    // asked for here.
    expectPointsEqual(shownPoints(), stripPointsOf(3));
    ASSERT_TRUE(mel("currentTime 5;"));
    expectPointsEqual(shownPoints(), stripPointsOf(5));
    ASSERT_TRUE(mel("currentTime 5.75;"));  // truncated toward zero
    expectPointsEqual(shownPoints(), stripPointsOf(5));
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace nodetest
