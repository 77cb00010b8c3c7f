// The headless host with meshCacheNode registered in-process, a temporary
// folder per test, and the scene driven with MEL as a user would.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

#include "mesh_cache_node.h"
#include "meshcache/cache_frame.h"

// Test access to what a node keeps between computes.
struct MeshCacheNodeInspector {
    static const MPointArray& points(const MeshCacheNode& node) { return node.points; }
    static const MPointArray& nextPoints(const MeshCacheNode& node) { return node.nextPoints; }
    static const MIntArray& polygonCounts(const MeshCacheNode& node) { return node.polygonCounts; }
    static const MIntArray& polygonConnects(const MeshCacheNode& node) { return node.polygonConnects; }
    static const MIntArray& uvIds(const MeshCacheNode& node) { return node.uvIds; }
    static unsigned int uvCount(const MeshCacheNode& node) { return node.uValues.length(); }
};

namespace nodetest {

// The geometry a mesh shape shows, read back through MFnMesh.
struct MeshSnapshot {
    bool valid = false;
    MPointArray points;
    std::vector<std::vector<int>> polygons;  // vertex ids of each polygon
    int uvCount = 0;
};

class NodeScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside this test's own folder (forward slashes).
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // The prefix D/B of a cache named `base` in this test's folder.
    std::string prefix(const std::string& base = "cache") const { return path(base); }

    // Runs MEL; false (and the errors logged) when a statement failed.
    bool mel(const std::string& text);
    std::string melString(const std::string& text);
    int melInt(const std::string& text);

    // A meshCacheNode `node` with cachePath `cachePath` and the given range,
    // its outMesh feeding the mesh shape `shape`.
    void createPlayback(const std::string& cachePath, int minFrame, int maxFrame, int frameStep,
                        const std::string& node = "cacheNode", const std::string& shape = "cacheShape");
    void setInt(const std::string& plug, int value);

    // Reads the shape (which pulls outMesh through the connection).
    MeshSnapshot shapeMesh(const std::string& shape = "cacheShape");
    // Reads outMesh through its plug: the status of the evaluation.
    MStatus evaluateOutMesh(const std::string& node = "cacheNode");
    // The points of the mesh data outMesh holds (evaluated first); empty
    // when it holds none.
    MPointArray outMeshPoints(const std::string& node = "cacheNode");
    MObject nodeObject(const std::string& node = "cacheNode");
    MeshCacheNode& cacheNode(const std::string& node = "cacheNode");

    // Makes this test's folder the process's current folder until the test ends.
    void enterFolder();

    // Error lines shown since the test began (or since clearMessages).
    std::vector<std::string> errors() const;
    std::vector<std::string> warnings() const;
    void clearMessages();

private:
    std::string folder_;
    std::string previousDirectory_;
};

MPointArray toHostPoints(const std::vector<meshcache::CachePoint>& points);

}  // namespace nodetest
