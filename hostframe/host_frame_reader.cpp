#include "host_frame_reader.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include <maya/MPoint.h>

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

// A sizing that the sink refused for lack of memory is reported as such.
meshcache::CacheStatus outOfMemoryWhenRefused(meshcache::CacheStatus status)
{
    if (status.error == meshcache::CacheError::Refused) {
        status.error = meshcache::CacheError::OutOfMemory;
    }
    return status;
}

}  // namespace

void HostSamplesViaScratch::takeFirstSample(const HostFrameArrays& target)
{
    target.points = pointArrayOf(frame_.points);
    target.polygonCounts = intArrayOf(frame_.polygonCounts);
    target.polygonConnects = intArrayOf(frame_.polygonConnects);
    target.uvIds = intArrayOf(frame_.uvIds);
    target.uValues = floatArrayOf(frame_.uValues);
    target.vValues = floatArrayOf(frame_.vValues);
}

void HostSamplesViaScratch::takeNextSample(MPointArray& points)
{
    points = pointArrayOf(points_);
}

#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS

static_assert(sizeof(MPoint) == sizeof(meshcache::CachePoint),
              "an MPoint must be four packed doubles to be read in place");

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

// Pointers are taken only after size() and only for non-empty arrays
// (&array[0] of an empty array is out of range).
template <typename Array>
auto storage(Array* array) -> decltype(&(*array)[0])
{
    return (array == nullptr || array->length() == 0) ? nullptr : &(*array)[0];
}

}  // namespace

bool HostArraySink::size(const meshcache::CacheHeader& header)
{
    if (!sizeArray(points_, header.vertexCount)) {
        return false;
    }
    if (!polygonCounts_) {
        return true;  // a points-only read
    }
    return sizeArray(*polygonCounts_, header.polygonCount) && sizeArray(*polygonConnects_, header.faceVertexCount) &&
           sizeArray(*uvIds_, header.faceVertexCount) && sizeArray(*uValues_, header.uvCount) &&
           sizeArray(*vValues_, header.uvCount);
}

std::int32_t* HostArraySink::polygonCounts()
{
    return storage(polygonCounts_);
}
std::int32_t* HostArraySink::polygonConnects()
{
    return storage(polygonConnects_);
}
std::int32_t* HostArraySink::uvIds()
{
    return storage(uvIds_);
}
float* HostArraySink::uValues()
{
    return storage(uValues_);
}
float* HostArraySink::vValues()
{
    return storage(vValues_);
}

meshcache::CachePoint* HostArraySink::points()
{
    return points_.length() == 0 ? nullptr : reinterpret_cast<meshcache::CachePoint*>(&points_[0]);
}

void HostArraySink::uvsAbsent()
{
    if (uValues_) {
        uValues_->setLength(0);
        vValues_->setLength(0);
    }
}

// Moved where the arrays can be moved (the stand-in's); a plain copy where
// they cannot, as a real SDK's cannot.
void HostSamplesInPlace::takeFirstSample(const HostFrameArrays& target)
{
    target.points = std::move(points_);
    target.polygonCounts = std::move(polygonCounts_);
    target.polygonConnects = std::move(polygonConnects_);
    target.uvIds = std::move(uvIds_);
    target.uValues = std::move(uValues_);
    target.vValues = std::move(vValues_);
}

void HostSamplesInPlace::takeNextSample(MPointArray& points)
{
    points = std::move(nextPoints_);
}

#endif  // MESHCACHE_HOST_ARRAYS_CONTIGUOUS

namespace {

template <typename Samples>
meshcache::CacheStatus readFrameThrough(std::FILE* stream, const HostFrameArrays& target)
{
    Samples samples;
    const meshcache::CacheStatus status = meshcache::readCacheFrame(stream, samples.firstSample());
    if (status) {
        samples.takeFirstSample(target);
    }
    return outOfMemoryWhenRefused(status);
}

template <typename Samples>
meshcache::CacheStatus readPointsThrough(std::FILE* stream, MPointArray& points)
{
    Samples samples;
    const meshcache::CacheStatus status = meshcache::readCachePoints(stream, samples.nextSample());
    if (status) {
        samples.takeNextSample(points);
    } else {
        points.clear();
    }
    return outOfMemoryWhenRefused(status);
}

}  // namespace

meshcache::CacheStatus readHostFrameViaScratch(std::FILE* stream, const HostFrameArrays& target)
{
    return readFrameThrough<HostSamplesViaScratch>(stream, target);
}

meshcache::CacheStatus readHostPointsViaScratch(std::FILE* stream, MPointArray& points)
{
    return readPointsThrough<HostSamplesViaScratch>(stream, points);
}

#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
meshcache::CacheStatus readHostFrameInPlace(std::FILE* stream, const HostFrameArrays& target)
{
    return readFrameThrough<HostSamplesInPlace>(stream, target);
}

meshcache::CacheStatus readHostPointsInPlace(std::FILE* stream, MPointArray& points)
{
    return readPointsThrough<HostSamplesInPlace>(stream, points);
}
#endif

meshcache::CacheStatus readHostFrame(std::FILE* stream, const HostFrameArrays& target)
{
    return readFrameThrough<BuiltHostSamples>(stream, target);
}

meshcache::CacheStatus readHostPoints(std::FILE* stream, MPointArray& points)
{
    return readPointsThrough<BuiltHostSamples>(stream, points);
}
