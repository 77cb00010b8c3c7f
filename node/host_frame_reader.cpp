#include "host_frame_reader.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include <maya/MPoint.h>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"

static_assert(std::is_same<std::int32_t, int>::value, "the host's int arrays must hold the file's int32 values");

namespace {

template <typename Value>
unsigned int lengthOf(const std::vector<Value>& values)
{
    return static_cast<unsigned int>(values.size());
}

// CachePoint is four packed doubles (asserted beside it), which the host
// takes as the rows of a double[][4] block.
MPointArray pointArrayOf(const std::vector<meshcache::CachePoint>& points)
{
    if (points.empty()) {
        return MPointArray();
    }
    return MPointArray(reinterpret_cast<const double(*)[4]>(points.data()), lengthOf(points));
}

MIntArray intArrayOf(const std::vector<std::int32_t>& values)
{
    return values.empty() ? MIntArray() : MIntArray(values.data(), lengthOf(values));
}

MFloatArray floatArrayOf(const std::vector<float>& values)
{
    return values.empty() ? MFloatArray() : MFloatArray(values.data(), lengthOf(values));
}

}  // namespace

meshcache::CacheStatus readHostFrameViaScratch(std::FILE* stream, const HostFrameArrays& target)
{
    meshcache::CacheFrame frame;
    const meshcache::CacheStatus status = meshcache::readCacheFrame(stream, frame);
    if (!status) {
        return status;
    }
    target.points = pointArrayOf(frame.points);
    target.polygonCounts = intArrayOf(frame.polygonCounts);
    target.polygonConnects = intArrayOf(frame.polygonConnects);
    target.uvIds = intArrayOf(frame.uvIds);
    target.uValues = floatArrayOf(frame.uValues);
    target.vValues = floatArrayOf(frame.vValues);
    return status;
}

meshcache::CacheStatus readHostPointsViaScratch(std::FILE* stream, MPointArray& points)
{
    std::vector<meshcache::CachePoint> block;
    const meshcache::CacheStatus status = meshcache::readCachePoints(stream, block);
    points = status ? pointArrayOf(block) : MPointArray();
    return status;
}

#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS

static_assert(sizeof(MPoint) == sizeof(meshcache::CachePoint), "an MPoint must be four packed doubles to be read in place");

namespace {

// The counts the reader hands over are validated int32 values: never negative.
unsigned int lengthOf(std::int32_t count)
{
    return static_cast<unsigned int>(count);
}

// A count from a file may be more than memory holds. A real SDK's setLength
// answers with a status; the stand-in's grows a std::vector, which throws.
template <typename Array>
bool sizeArray(Array& array, std::int32_t count)
{
    try {
        return array.setLength(lengthOf(count)) && array.length() == lengthOf(count);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return false;
}

// Hands the reader the host arrays' own storage. Pointers are taken only
// after size() and only for non-empty arrays (&array[0] of an empty array
// is out of range).
class InPlaceSink final : public meshcache::CacheFrameSink {
public:
    explicit InPlaceSink(MPointArray& points) : points_(points) {}
    InPlaceSink(MPointArray& points, MIntArray& polygonCounts, MIntArray& polygonConnects, MIntArray& uvIds,
                MFloatArray& uValues, MFloatArray& vValues)
        : points_(points),
          polygonCounts_(&polygonCounts),
          polygonConnects_(&polygonConnects),
          uvIds_(&uvIds),
          uValues_(&uValues),
          vValues_(&vValues)
    {
    }

    bool size(const meshcache::CacheHeader& header) override
    {
        if (!sizeArray(points_, header.vertexCount)) {
            return false;
        }
        if (!polygonCounts_) {
            return true;  // a points-only read
        }
        return sizeArray(*polygonCounts_, header.polygonCount) &&
               sizeArray(*polygonConnects_, header.faceVertexCount) &&
               sizeArray(*uvIds_, header.faceVertexCount) && sizeArray(*uValues_, header.uvCount) &&
               sizeArray(*vValues_, header.uvCount);
    }

    std::int32_t* polygonCounts() override { return storage(polygonCounts_); }
    std::int32_t* polygonConnects() override { return storage(polygonConnects_); }
    std::int32_t* uvIds() override { return storage(uvIds_); }
    meshcache::CachePoint* points() override
    {
        return points_.length() == 0 ? nullptr : reinterpret_cast<meshcache::CachePoint*>(&points_[0]);
    }
    float* uValues() override { return storage(uValues_); }
    float* vValues() override { return storage(vValues_); }

    void uvsAbsent() override
    {
        if (uValues_) {
            uValues_->setLength(0);
            vValues_->setLength(0);
        }
    }

private:
    template <typename Array>
    static auto storage(Array* array) -> decltype(&(*array)[0])
    {
        return (array == nullptr || array->length() == 0) ? nullptr : &(*array)[0];
    }

    MPointArray& points_;
    MIntArray* polygonCounts_ = nullptr;
    MIntArray* polygonConnects_ = nullptr;
    MIntArray* uvIds_ = nullptr;
    MFloatArray* uValues_ = nullptr;
    MFloatArray* vValues_ = nullptr;
};

}  // namespace

meshcache::CacheStatus readHostFrameInPlace(std::FILE* stream, const HostFrameArrays& target)
{
    // Fresh arrays, so that a file the reader refuses leaves the target as it
    // was; on success they are moved into the target (a plain copy where the
    // arrays cannot be moved, as a real SDK's cannot).
    MPointArray points;
    MIntArray polygonCounts;
    MIntArray polygonConnects;
    MIntArray uvIds;
    MFloatArray uValues;
    MFloatArray vValues;
    InPlaceSink sink(points, polygonCounts, polygonConnects, uvIds, uValues, vValues);
    const meshcache::CacheStatus status = meshcache::readCacheFrame(stream, sink);
    if (!status) {
        return status;
    }
    target.points = std::move(points);
    target.polygonCounts = std::move(polygonCounts);
    target.polygonConnects = std::move(polygonConnects);
    target.uvIds = std::move(uvIds);
    target.uValues = std::move(uValues);
    target.vValues = std::move(vValues);
    return status;
}

meshcache::CacheStatus readHostPointsInPlace(std::FILE* stream, MPointArray& points)
{
    InPlaceSink sink(points);
    const meshcache::CacheStatus status = meshcache::readCachePoints(stream, sink);
    if (!status) {
        points.clear();
    }
    return status;
}

#endif  // MESHCACHE_HOST_ARRAYS_CONTIGUOUS

meshcache::CacheStatus readHostFrame(std::FILE* stream, const HostFrameArrays& target)
{
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
    return readHostFrameInPlace(stream, target);
#else
    return readHostFrameViaScratch(stream, target);
#endif
}

meshcache::CacheStatus readHostPoints(std::FILE* stream, MPointArray& points)
{
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
    return readHostPointsInPlace(stream, points);
#else
    return readHostPointsViaScratch(stream, points);
#endif
}
