// Sinks that read a frame into the library's own containers, for callers
// that hand a sink to a reader (the playback sequence) and want vectors.
#pragma once

#include <cstdint>
#include <vector>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"

namespace meshcache {

// A sizing that fails for lack of memory refuses the frame and is
// remembered, so the caller can tell it from any other refusal.
class ContainerSink : public CacheFrameSink {
public:
    bool outOfMemory() const { return outOfMemory_; }

protected:
    bool guarded(void (*resize)(void*, const CacheHeader&), void* target, const CacheHeader& header);

private:
    bool outOfMemory_ = false;
};

// A whole frame; a file without its UV section gives empty UV arrays.
class FrameContainerSink final : public ContainerSink {
public:
    explicit FrameContainerSink(CacheFrame& frame);
    bool size(const CacheHeader& header) override;
    std::int32_t* polygonCounts() override;
    std::int32_t* polygonConnects() override;
    std::int32_t* uvIds() override;
    CachePoint* points() override;
    float* uValues() override;
    float* vValues() override;
    void uvsAbsent() override;

private:
    CacheFrame& frame_;
};

// The points of a frame only (readCachePoints).
class PointsContainerSink final : public ContainerSink {
public:
    explicit PointsContainerSink(std::vector<CachePoint>& points);
    bool size(const CacheHeader& header) override;
    std::int32_t* polygonCounts() override { return nullptr; }
    std::int32_t* polygonConnects() override { return nullptr; }
    std::int32_t* uvIds() override { return nullptr; }
    CachePoint* points() override;
    float* uValues() override { return nullptr; }
    float* vValues() override { return nullptr; }

private:
    std::vector<CachePoint>& points_;
};

}  // namespace meshcache
