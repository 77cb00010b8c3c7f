// One compute of meshCacheNode on a million-quad cache stored every second
// frame: two files read, their points blended, the mesh built into a new
// data object. The baseline reads the same two files' bytes with read()
// into fresh buffers. bench/ratios.py prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MPoint.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

#include "mel/interpreter.h"
#include "mesh_cache_node.h"
#include "meshcache/cache_io.h"
#include "openmaya/session.h"
#include "quad_grid_frame.h"
#include "scene/depend_node.h"
#include "scene/node_types.h"

namespace {

namespace fs = std::filesystem;

constexpr int kQuadsPerSide = 1000;  // a million quads

// Returns true only if the frame was both written and closed without error. The close runs first
// in the final condition, so the stream is released even when the write failed.
bool writeFrame(const std::string& path, const meshcache::CacheFrame& frame)
{
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (!stream) {
        return false;
    }
    const bool written = meshcache::writeCacheFrame(stream, frame).ok();
    return std::fclose(stream) == 0 && written;
}

// Stored frames 1 and 3 of a cache, and a node asked for frame 2 with
// frameStep 2: sample 1 blended halfway toward sample 3.
class Fixture {
public:
    static Fixture& get()
    {
        static Fixture fixture;
        return fixture;
    }

    // The node pointer doubles as the success flag: the constructor sets it in its last statement,
    // so a non-null value means that every step before it worked. The node() accessor dereferences
    // it, so ready() must be checked first.
    bool ready() const { return node_ != nullptr; }
    host::DependNode& node() const { return *node_; }
    int outMeshIndex() const { return outMesh_; }
    const std::string& firstFile() const { return firstFile_; }
    const std::string& secondFile() const { return secondFile_; }
    double firstCornerY() const { return firstCornerY_; }

    ~Fixture()
    {
        std::error_code error;
        fs::remove_all(folder_, error);
    }

private:
    // The order matters: both files must exist before the node is pointed at them, and the node
    // type must be registered before the script can create a node of it. A failure at any step
    // returns with node_ still null.
    Fixture()
    {
        std::random_device entropy;
        std::error_code error;
        folder_ = fs::temp_directory_path(error) / ("meshcache_bench_node_" + std::to_string(entropy()));
        if (error || !fs::create_directory(folder_, error)) {
            return;
        }
        // generic_string gives forward slashes on every platform. The prefix is pasted into a
        // quoted MEL string below, where a backslash would start an escape sequence.
        const std::string prefix = (folder_ / "grid").generic_string();
        firstFile_ = prefix + ".1.mcf";
        secondFile_ = prefix + ".3.mcf";
        meshcache::CacheFrame frame = meshcache_bench::quadGridFrame(kQuadsPerSide);
        // Taken before the points are raised below, since the check after the timing loop needs
        // the height from the first file.
        firstCornerY_ = frame.points.front().y;
        if (!writeFrame(firstFile_, frame)) {
            return;
        }
        // The same frame is reused for the second file with every point raised by 1.0. Polygons
        // and UVs stay identical, so the two samples differ only in y.
        for (meshcache::CachePoint& point : frame.points) {
            point.y += 1.0;
        }
        if (!writeFrame(secondFile_, frame)) {
            return;
        }
        if (!host::registerNodeType("meshCacheNode", MeshCacheNode::id, MeshCacheNode::creator,
                                    MeshCacheNode::initialize, MPxNode::kDependNode, nullptr, MObject::kNullObj)) {
            return;
        }
        // The cache path is the prefix alone, without the frame number and extension that the two
        // file names add to it.
        const std::string scene = "createNode meshCacheNode -n gridCache;"
                                  "setAttr -type \"string\" gridCache.cachePath \"" +
                                  prefix +
                                  "\";"
                                  "setAttr gridCache.frameStep 2; setAttr gridCache.frame 2;";
        if (!host::interpreter().run(scene)) {
            return;
        }
        MSelectionList list;
        MObject object;
        if (!list.add("gridCache") || !list.getDependNode(0, object)) {
            return;
        }
        host::DependNode* node = host::nodeOf(object);
        if (node == nullptr) {
            return;
        }
        // The attribute index is looked up once here, so the timed loop only passes an integer.
        outMesh_ = node->attributeIndex(MeshCacheNode::outMesh);
        node_ = node;
    }

    fs::path folder_;
    std::string firstFile_;
    std::string secondFile_;
    double firstCornerY_ = 0.0;
    // Points at a node that lives in the scene. The fixture does not own it and never deletes it.
    host::DependNode* node_ = nullptr;
    int outMesh_ = -1;
};

bool ready(benchmark::State& state)
{
    if (!Fixture::get().ready()) {
        state.SkipWithError("cannot set up the cache files and the node");
        return false;
    }
    return true;
}

void BM_NodeCompute(benchmark::State& state)
{
    if (!ready(state))
        return;
    const Fixture& fixture = Fixture::get();
    for (auto _ : state) {
        // Each pass calls compute directly instead of asking the plug for its value. The plug is
        // read only after the loop, so fetching and checking the mesh is not timed.
        const MStatus status = fixture.node().compute(fixture.outMeshIndex());
        if (!status) {
            state.SkipWithError("compute failed");
            return;
        }
    }
    // What was timed must have been the whole job: the grid's mesh, blended.
    const MObject data = MFnDependencyNode(fixture.node().self()).findPlug("outMesh").asMObject();
    MFnMesh mesh(data);
    MPoint corner;
    mesh.getPoint(0, corner);
    const int gridPoints = (kQuadsPerSide + 1) * (kQuadsPerSide + 1);
    // Frame 2 lies halfway between 1 and 3, so the corner must rise by half of 1.0. Its height in
    // the first file is 0, so 0.5 is expected; 0, 0.5 and 1 are exact in binary, which is why a
    // plain comparison works. The counts must be 1,002,001 points and 1,000,000 quads.
    if (mesh.numVertices() != gridPoints || mesh.numPolygons() != kQuadsPerSide * kQuadsPerSide ||
        corner.y != fixture.firstCornerY() + 0.5) {
        state.SkipWithError("the computed mesh is not the blended grid");
    }
}

// Reads a whole file with one read() into a fresh buffer; the byte count.
long long readWhole(const std::string& path)
{
    // Returns -1 if the file does not open or yields fewer bytes than its size. Opening, asking
    // for the size and allocating are all inside the timed pass, as the caller does nothing else
    // in its loop.
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return -1;
    }
    std::error_code error;
    const auto size = static_cast<std::size_t>(fs::file_size(path, error));
    // The bytes are left uninitialized, so the baseline does not also pay for zeroing memory that
    // the read overwrites.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    std::size_t done = 0;
    // A single read may return less than was asked for, so the loop goes on from done until the
    // buffer is full. A result of 0 or less ends it early, and the comparison at the end turns
    // that into -1.
    while (done < size) {
        const ssize_t got = read(fd, bytes.get() + done, size - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    benchmark::DoNotOptimize(bytes.get());
    return done == size ? static_cast<long long>(size) : -1;
}

void BM_NodeCompute_Baseline(benchmark::State& state)
{
    if (!ready(state))
        return;
    const Fixture& fixture = Fixture::get();
    for (auto _ : state) {
        // The files are read one after the other, and the second is not tried if the first fails.
        // Each has its own fresh buffer, which is freed before the next one is read.
        if (readWhole(fixture.firstFile()) < 0 || readWhole(fixture.secondFile()) < 0) {
            state.SkipWithError("cannot read the cache files");
            break;
        }
    }
}

// No byte rate is set for this pair, so the comparison rests on time per pass. Real time is used
// so that waiting on the files is counted.
BENCHMARK(BM_NodeCompute)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeCompute_Baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
