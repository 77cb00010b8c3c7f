// The playback node when the file it shows changes under it between two
// computes: cut short, emptied, overwritten with garbage or removed. Each
// compute fails with an error line, the earlier output stays, and the node
// shows the file again once it is whole.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <maya/MPointArray.h>

#include "meshcache/cache_io.h"
#include "reliability_scene.h"

namespace reliability {
namespace {

using Strings = std::vector<std::string>;

// Two quads side by side, with UVs.
meshcache::CacheFrame twoQuads()
{
    // Six points in two rows of three: i % 3 is the column and i / 3, an integer division, the
    // row. Point 4 is at (1, 1, 1) with UV (0.5, 1). The quads share the edge from 1 to 4, and
    // each point has a UV of the same index, so the UV ids equal the vertex ids.
    meshcache::CacheFrame frame;
    frame.polygonCounts = {4, 4};
    frame.polygonConnects = {0, 1, 4, 3, 1, 2, 5, 4};
    frame.uvIds = frame.polygonConnects;
    for (int i = 0; i < 6; ++i) {
        frame.points.push_back(meshcache::CachePoint{i % 3 * 1.0, i / 3 * 1.0, 0.25 * i, 1.0});
        frame.uValues.push_back(static_cast<float>(i % 3) / 2.0f);
        frame.vValues.push_back(static_cast<float>(i / 3));
    }
    return frame;
}

// Gives the bytes of the frame as the cache library writes them, by way of the file scratch, which
// stays in place. The stream must be closed before the file is read back, since buffered bytes may
// reach it only then.
Bytes encoded(const meshcache::CacheFrame& frame, const std::string& scratch)
{
    std::FILE* stream = std::fopen(scratch.c_str(), "wb");
    EXPECT_NE(stream, nullptr);
    if (stream != nullptr) {
        EXPECT_TRUE(meshcache::writeCacheFrame(stream, frame).ok());
        EXPECT_EQ(std::fclose(stream), 0);
    }
    return readFile(scratch);
}

// Compares x, y and z exactly, without a tolerance: both arrays come from the same file bytes or
// from output that must not have changed. w is left out.
bool samePoints(const MPointArray& a, const MPointArray& b)
{
    if (a.length() != b.length()) {
        return false;
    }
    for (unsigned int i = 0; i < a.length(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) {
            return false;
        }
    }
    return true;
}

class NodeFaults : public ReliabilityScene {};

TEST_F(NodeFaults, TheShownFileChangesBetweenComputes)
{
    const Bytes whole = encoded(twoQuads(), path("whole.mcf"));
    // Header, 2 polygon counts, 8 face vertices, 6 points and 6 UVs: 328 bytes. The points thus
    // lie from 88 to 232, which puts the cut at 100 below inside the first of them.
    ASSERT_EQ(whole.size(), 16u + 8 + 64 + 144 + 96);
    // The same header with vertex ids far past the points: read whole, refused
    // by the host's mesh building.
    meshcache::CacheFrame badIds = twoQuads();
    // Ids 0 to 5 become 1000 to 1005. Counts and length stay right, so the reader has nothing to
    // refuse.
    for (std::int32_t& id : badIds.polygonConnects)
        id += 1000;
    const Bytes garbageIds = encoded(badIds, path("bad-ids.mcf"));
    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(20240501u);
    Bytes noise(whole.size());
    for (unsigned char& byte : noise)
        byte = static_cast<unsigned char>(random() & 0xFFu);
    const std::string text = "this is not a mesh cache file\n";

    // The node builds this name from its attributes: cachePath, a dot, the frame number and .mcf.
    const std::string file = path("data/quads.3.mcf");
    writeFile(file, whole);
    ASSERT_TRUE(mel("createNode meshCacheNode -n cacheNode;"));
    ASSERT_TRUE(mel("setAttr -type \"string\" cacheNode.cachePath \"" + path("data/quads") + "\";"));
    ASSERT_TRUE(mel("setAttr cacheNode.frame 3;"));
    MPointArray shown;
    ASSERT_EQ(ReliabilityScene::evaluateOutMesh("cacheNode", shown).statusCode(), MStatus::kSuccess);
    ASSERT_EQ(shown.length(), 6u);
    // A copy to compare with, because shown is handed to evaluateOutMesh again in each round.
    const MPointArray first = shown;

    struct Change {
        const char* what;
        Bytes bytes;
        bool removed;
        const char* error;
    };
    const Change changes[] = {
        {"cut inside the points", Bytes(whole.begin(), whole.begin() + 100), false, "Failed to open file "},
        {"cut inside the header", Bytes(whole.begin(), whole.begin() + 9), false, "Failed to open file "},
        {"emptied", {}, false, "Failed to open file "},
        {"overwritten with text", Bytes(text.begin(), text.end()), false, "Failed to open file "},
        {"overwritten with noise of the same length", noise, false, "Failed to open file "},
        {"vertex ids past the points", garbageIds, false, "Failed to create mesh "},
        {"removed", {}, true, "Failed to open file "},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        if (change.removed) {
            ASSERT_EQ(std::remove(file.c_str()), 0);
        } else {
            writeFile(file, change.bytes);
        }
        // Away and back again: the same frame is computed anew.
        ASSERT_TRUE(mel("setAttr cacheNode.frame 4; setAttr cacheNode.frame 3;"));
        // Cleared after the frame change, so that errors() holds only what the evaluation below
        // reports.
        clearMessages();
        EXPECT_EQ(ReliabilityScene::evaluateOutMesh("cacheNode", shown).statusCode(), MStatus::kFailure);
        EXPECT_EQ(errors(), Strings{change.error + file});
        EXPECT_TRUE(samePoints(shown, first)) << "the earlier output stays";

        // Puts the good file back, also after a removal, so each round starts from a node that
        // shows the whole file.
        writeFile(file, whole);
        ASSERT_TRUE(mel("setAttr cacheNode.frame 4; setAttr cacheNode.frame 3;"));
        clearMessages();
        EXPECT_EQ(ReliabilityScene::evaluateOutMesh("cacheNode", shown).statusCode(), MStatus::kSuccess);
        EXPECT_TRUE(errors().empty());
        EXPECT_TRUE(samePoints(shown, first));
    }
}

}  // namespace
}  // namespace reliability
