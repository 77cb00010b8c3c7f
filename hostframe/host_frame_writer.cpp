#include "host_frame_writer.h"

#include <cstdint>
#include <type_traits>
#include <vector>

#include <maya/MPoint.h>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"

static_assert(std::is_same<std::int32_t, int>::value, "the host's int arrays must hold the file's int32 values");

namespace {

unsigned int uvCountOf(const HostMeshArrays& mesh)
{
    return mesh.uValues.length() < mesh.vValues.length() ? mesh.uValues.length() : mesh.vValues.length();
}

// get() copies the whole array out, so the block is as long as the array and
// cut to `count` afterwards.
template <typename Value, typename Array>
std::vector<Value> blockOf(const Array& array, unsigned int count)
{
    std::vector<Value> block(array.length());
    if (!block.empty()) {
        array.get(block.data());
    }
    block.resize(count < block.size() ? count : block.size());
    return block;
}

std::vector<meshcache::CachePoint> pointBlockOf(const MPointArray& points)
{
    std::vector<meshcache::CachePoint> block(points.length());
    if (!block.empty()) {
        points.get(reinterpret_cast<double(*)[4]>(block.data()));
    }
    return block;
}

}  // namespace

// A real SDK promises nothing about how its arrays store their elements, only
// that get() copies them out as blocks: each section goes through one scratch
// block, which is the one copy the writer needs anyway.
meshcache::CacheStatus writeHostMeshViaScratch(std::FILE* stream, const HostMeshArrays& mesh)
{
    const unsigned int faceVertexCount = mesh.polygonConnects.length();
    const unsigned int uvCount = uvCountOf(mesh);
    meshcache::CacheFrame frame;
    frame.polygonCounts = blockOf<std::int32_t>(mesh.polygonCounts, mesh.polygonCounts.length());
    frame.polygonConnects = blockOf<std::int32_t>(mesh.polygonConnects, faceVertexCount);
    frame.uvIds = blockOf<std::int32_t>(mesh.uvIds, faceVertexCount);
    frame.points = pointBlockOf(mesh.points);
    frame.uValues = blockOf<float>(mesh.uValues, uvCount);
    frame.vValues = blockOf<float>(mesh.vValues, uvCount);
    return meshcache::writeCacheFrame(stream, frame);
}

meshcache::CacheStatus writeHostCvsViaScratch(std::FILE* stream, const MPointArray& cvs)
{
    return meshcache::writeNurbsCacheFrame(stream, pointBlockOf(cvs));
}

#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS

// The writer reads the host's arrays where they are.
static_assert(sizeof(MPoint) == sizeof(meshcache::CachePoint), "an MPoint must be four packed doubles");

namespace {

// Only the non-const operator[] gives a reference into the array.
template <typename Array>
auto firstOf(Array& array) -> decltype(&array[0])
{
    return array.length() == 0 ? nullptr : &array[0];
}

const meshcache::CachePoint* pointsOf(MPointArray& points)
{
    return reinterpret_cast<const meshcache::CachePoint*>(firstOf(points));
}

}  // namespace

meshcache::CacheStatus writeHostMeshInPlace(std::FILE* stream, HostMeshArrays& mesh)
{
    meshcache::CacheFrameView view;
    view.polygonCounts = firstOf(mesh.polygonCounts);
    view.polygonCount = mesh.polygonCounts.length();
    view.polygonConnects = firstOf(mesh.polygonConnects);
    view.uvIds = firstOf(mesh.uvIds);
    view.faceVertexCount = mesh.polygonConnects.length();
    view.points = pointsOf(mesh.points);
    view.pointCount = mesh.points.length();
    view.uValues = firstOf(mesh.uValues);
    view.vValues = firstOf(mesh.vValues);
    view.uvCount = uvCountOf(mesh);
    return meshcache::writeCacheFrame(stream, view);
}

meshcache::CacheStatus writeHostCvsInPlace(std::FILE* stream, MPointArray& cvs)
{
    return meshcache::writeNurbsCacheFrame(stream, pointsOf(cvs), cvs.length());
}

#endif  // MESHCACHE_HOST_ARRAYS_CONTIGUOUS

meshcache::CacheStatus writeHostMesh(std::FILE* stream, HostMeshArrays& mesh)
{
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
    return writeHostMeshInPlace(stream, mesh);
#else
    return writeHostMeshViaScratch(stream, mesh);
#endif
}

meshcache::CacheStatus writeHostCvs(std::FILE* stream, MPointArray& cvs)
{
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
    return writeHostCvsInPlace(stream, cvs);
#else
    return writeHostCvsViaScratch(stream, cvs);
#endif
}
