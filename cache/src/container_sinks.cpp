// The reader's overloads for the library's own containers.
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "meshcache/cache_io.h"
#include "meshcache/container_sinks.h"

namespace meshcache {
namespace {

// An empty vector gives null here whatever its data() would return, which the standard leaves
// open, so an empty section looks the same on every library.
template <typename T>
T* storageOf(std::vector<T>& values)
{
    return values.empty() ? nullptr : values.data();
}

// The count must not be negative: -1 would become the largest size_t.
std::size_t lengthOf(std::int32_t count)
{
    return static_cast<std::size_t>(count);
}

}  // namespace

// Taking a plain function pointer and an untyped target lets both sinks pass a lambda without
// captures and share this one try block. Both ways a resize can fail for size, bad_alloc and
// length_error, drop out of their empty handlers to the lines below; other exceptions pass
// through.
bool ContainerSink::guarded(void (*resize)(void*, const CacheHeader&), void* target, const CacheHeader& header)
{
    try {
        resize(target, header);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // finish() reads this flag to tell a lack of memory from another refusal.
    outOfMemory_ = true;
    return false;
}

FrameContainerSink::FrameContainerSink(CacheFrame& frame) : frame_(frame) {}

bool FrameContainerSink::size(const CacheHeader& header)
{
    return guarded(
        [](void* target, const CacheHeader& counts) {
            // The cast has to name the type of the pointer handed over below, since the compiler
            // cannot check it through void*.
            CacheFrame& frame = *static_cast<CacheFrame*>(target);
            // A later resize may throw after earlier ones succeeded, so the frame can be left
            // partly sized; readFrameInto empties it then.
            frame.polygonCounts.resize(lengthOf(counts.polygonCount));
            frame.polygonConnects.resize(lengthOf(counts.faceVertexCount));
            // There is one id per face vertex, while the U and V values follow uvCount.
            frame.uvIds.resize(lengthOf(counts.faceVertexCount));
            frame.points.resize(lengthOf(counts.vertexCount));
            frame.uValues.resize(lengthOf(counts.uvCount));
            frame.vValues.resize(lengthOf(counts.uvCount));
        },
        &frame_, header);
}

std::int32_t* FrameContainerSink::polygonCounts()
{
    return storageOf(frame_.polygonCounts);
}
std::int32_t* FrameContainerSink::polygonConnects()
{
    return storageOf(frame_.polygonConnects);
}
std::int32_t* FrameContainerSink::uvIds()
{
    return storageOf(frame_.uvIds);
}
CachePoint* FrameContainerSink::points()
{
    return storageOf(frame_.points);
}
float* FrameContainerSink::uValues()
{
    return storageOf(frame_.uValues);
}
float* FrameContainerSink::vValues()
{
    return storageOf(frame_.vValues);
}

// uvIds keeps its length, so ids can remain with no values behind them.
void FrameContainerSink::uvsAbsent()
{
    frame_.uValues.clear();
    frame_.vValues.clear();
}

PointsContainerSink::PointsContainerSink(std::vector<CachePoint>& points) : points_(points) {}

bool PointsContainerSink::size(const CacheHeader& header)
{
    return guarded(
        [](void* target, const CacheHeader& counts) {
            static_cast<std::vector<CachePoint>*>(target)->resize(lengthOf(counts.vertexCount));
        },
        &points_, header);
}

CachePoint* PointsContainerSink::points()
{
    return storageOf(points_);
}

namespace {

// Only the error changes; the section in the status stays as the reader set it.
CacheStatus finish(CacheStatus status, const ContainerSink& sink)
{
    if (status.error == CacheError::Refused && sink.outOfMemory()) {
        status.error = CacheError::OutOfMemory;
    }
    return status;
}

void clear(CacheFrame& frame)
{
    frame.polygonCounts.clear();
    frame.polygonConnects.clear();
    frame.uvIds.clear();
    frame.points.clear();
    frame.uValues.clear();
    frame.vValues.clear();
}

// The pack is either a stream or a pointer with its size. Passing the sink last selects the
// reader's sink overload, not the container overloads below, so there is no recursion.
template <typename... Input>
CacheStatus readFrameInto(CacheFrame& frame, const Input&... from)
{
    FrameContainerSink sink(frame);
    const CacheStatus status = finish(readCacheFrame(from..., sink), sink);
    if (!status) {
        clear(frame);
    }
    return status;
}

template <typename... Input>
CacheStatus readPointsInto(std::vector<CachePoint>& points, const Input&... from)
{
    PointsContainerSink sink(points);
    const CacheStatus status = finish(readCachePoints(from..., sink), sink);
    // The vector may already be sized and partly filled, so a failure empties it.
    if (!status) {
        points.clear();
    }
    return status;
}

}  // namespace

CacheStatus readCacheFrame(std::FILE* stream, CacheFrame& frame)
{
    return readFrameInto(frame, stream);
}

CacheStatus readCacheFrame(const unsigned char* data, std::size_t size, CacheFrame& frame)
{
    return readFrameInto(frame, data, size);
}

CacheStatus readCachePoints(std::FILE* stream, std::vector<CachePoint>& points)
{
    return readPointsInto(points, stream);
}

CacheStatus readCachePoints(const unsigned char* data, std::size_t size, std::vector<CachePoint>& points)
{
    return readPointsInto(points, data, size);
}

}  // namespace meshcache
