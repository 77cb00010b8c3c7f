// The reader's overloads for the library's own containers.
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "meshcache/cache_io.h"

namespace meshcache {
namespace {

template <typename T>
T* storageOf(std::vector<T>& values)
{
    return values.empty() ? nullptr : values.data();
}

std::size_t lengthOf(std::int32_t count)
{
    return static_cast<std::size_t>(count);
}

// Sizing may fail for lack of memory; that is remembered so the caller can
// tell it apart from a refusal.
class VectorSink : public CacheFrameSink {
public:
    bool outOfMemory() const { return outOfMemory_; }

protected:
    template <typename Resize>
    bool guarded(Resize resize)
    {
        try {
            resize();
            return true;
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        outOfMemory_ = true;
        return false;
    }

private:
    bool outOfMemory_ = false;
};

class FrameSink final : public VectorSink {
public:
    explicit FrameSink(CacheFrame& frame) : frame_(frame) {}

    bool size(const CacheHeader& header) override
    {
        return guarded([&] {
            frame_.polygonCounts.resize(lengthOf(header.polygonCount));
            frame_.polygonConnects.resize(lengthOf(header.faceVertexCount));
            frame_.uvIds.resize(lengthOf(header.faceVertexCount));
            frame_.points.resize(lengthOf(header.vertexCount));
            frame_.uValues.resize(lengthOf(header.uvCount));
            frame_.vValues.resize(lengthOf(header.uvCount));
        });
    }
    std::int32_t* polygonCounts() override { return storageOf(frame_.polygonCounts); }
    std::int32_t* polygonConnects() override { return storageOf(frame_.polygonConnects); }
    std::int32_t* uvIds() override { return storageOf(frame_.uvIds); }
    CachePoint* points() override { return storageOf(frame_.points); }
    float* uValues() override { return storageOf(frame_.uValues); }
    float* vValues() override { return storageOf(frame_.vValues); }
    void uvsAbsent() override
    {
        frame_.uValues.clear();
        frame_.vValues.clear();
    }

private:
    CacheFrame& frame_;
};

class PointsSink final : public VectorSink {
public:
    explicit PointsSink(std::vector<CachePoint>& points) : points_(points) {}

    bool size(const CacheHeader& header) override
    {
        return guarded([&] { points_.resize(lengthOf(header.vertexCount)); });
    }
    std::int32_t* polygonCounts() override { return nullptr; }
    std::int32_t* polygonConnects() override { return nullptr; }
    std::int32_t* uvIds() override { return nullptr; }
    CachePoint* points() override { return storageOf(points_); }
    float* uValues() override { return nullptr; }
    float* vValues() override { return nullptr; }

private:
    std::vector<CachePoint>& points_;
};

CacheStatus finish(CacheStatus status, const VectorSink& sink)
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

}  // namespace

CacheStatus readCacheFrame(std::FILE* stream, CacheFrame& frame)
{
    FrameSink sink(frame);
    const CacheStatus status = finish(readCacheFrame(stream, sink), sink);
    if (!status) {
        clear(frame);
    }
    return status;
}

CacheStatus readCachePoints(std::FILE* stream, std::vector<CachePoint>& points)
{
    PointsSink sink(points);
    const CacheStatus status = finish(readCachePoints(stream, sink), sink);
    if (!status) {
        points.clear();
    }
    return status;
}

}  // namespace meshcache
