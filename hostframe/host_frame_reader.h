// Reading mesh cache files into the host's own arrays.
//
// Two ways to get there, one per kind of host build:
// - In place: the stand-in host keeps MPointArray, MIntArray and MFloatArray
//   elements contiguously and MPoint is four packed doubles, so the reader
//   writes each section straight into the arrays (sized with setLength, then
//   through &array[0]). No second full copy of the frame is made.
// - Via scratch: a real SDK promises nothing about how its arrays store their
//   elements, only that they can be built from a block of values
//   (MPointArray(const double[][4], count), MIntArray(const int[], count),
//   MFloatArray(const float[], count)). There the file is read into a
//   CacheFrame first and the arrays are built from its blocks.
// readHostFrame and readHostPoints take the way the build was configured for
// (MESHCACHE_HOST_ARRAYS_CONTIGUOUS, set for the stand-in host only); both
// ways are declared here so that tests can hold them against each other.
#pragma once

#include "maya_forward.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"
#include "meshcache/cache_status.h"
#include "meshcache/container_sinks.h"

// The node's arrays that hold one frame, named as the frame's sections.
struct HostFrameArrays {
    MPointArray& points;
    MIntArray& polygonCounts;
    MIntArray& polygonConnects;
    MIntArray& uvIds;
    MFloatArray& uValues;
    MFloatArray& vValues;
};

// One playback's destinations (meshcache::playFrame): the first sample whole
// and the second sample's points, each read into storage of its own and
// taken into the node's arrays only once it was read whole, so that a file
// the reader refuses leaves them as they were.
class HostSamples {
public:
    virtual ~HostSamples() = default;
    virtual meshcache::CacheFrameSink& firstSample() = 0;
    virtual meshcache::CacheFrameSink& nextSample() = 0;
    // Move what was read (the first sample's points blended, if they were).
    virtual void takeFirstSample(const HostFrameArrays& target) = 0;
    virtual void takeNextSample(MPointArray& points) = 0;
};

class HostSamplesViaScratch final : public HostSamples {
public:
    HostSamplesViaScratch() : first_(frame_), next_(points_) {}
    meshcache::CacheFrameSink& firstSample() override { return first_; }
    meshcache::CacheFrameSink& nextSample() override { return next_; }
    void takeFirstSample(const HostFrameArrays& target) override;
    void takeNextSample(MPointArray& points) override;

private:
    meshcache::CacheFrame frame_;
    std::vector<meshcache::CachePoint> points_;
    meshcache::FrameContainerSink first_;
    meshcache::PointsContainerSink next_;
};

#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
// Hands the reader the host arrays' own storage (see above).
class HostArraySink final : public meshcache::CacheFrameSink {
public:
    explicit HostArraySink(MPointArray& points) : points_(points) {}
    explicit HostArraySink(const HostFrameArrays& arrays)
        : points_(arrays.points), polygonCounts_(&arrays.polygonCounts), polygonConnects_(&arrays.polygonConnects),
          uvIds_(&arrays.uvIds), uValues_(&arrays.uValues), vValues_(&arrays.vValues)
    {}
    bool size(const meshcache::CacheHeader& header) override;
    std::int32_t* polygonCounts() override;
    std::int32_t* polygonConnects() override;
    std::int32_t* uvIds() override;
    meshcache::CachePoint* points() override;
    float* uValues() override;
    float* vValues() override;
    void uvsAbsent() override;

private:
    MPointArray& points_;
    MIntArray* polygonCounts_ = nullptr;
    MIntArray* polygonConnects_ = nullptr;
    MIntArray* uvIds_ = nullptr;
    MFloatArray* uValues_ = nullptr;
    MFloatArray* vValues_ = nullptr;
};

class HostSamplesInPlace final : public HostSamples {
public:
    HostSamplesInPlace()
        : first_(HostFrameArrays{points_, polygonCounts_, polygonConnects_, uvIds_, uValues_, vValues_}),
          next_(nextPoints_)
    {}
    meshcache::CacheFrameSink& firstSample() override { return first_; }
    meshcache::CacheFrameSink& nextSample() override { return next_; }
    void takeFirstSample(const HostFrameArrays& target) override;
    void takeNextSample(MPointArray& points) override;

private:
    MPointArray points_;
    MIntArray polygonCounts_;
    MIntArray polygonConnects_;
    MIntArray uvIds_;
    MFloatArray uValues_;
    MFloatArray vValues_;
    MPointArray nextPoints_;
    HostArraySink first_;
    HostArraySink next_;
};

using BuiltHostSamples = HostSamplesInPlace;
#else
using BuiltHostSamples = HostSamplesViaScratch;
#endif

// Reads a whole frame from `stream` (opened "rb"; the caller closes it). The
// arrays are replaced only when the file reads whole: on failure they keep
// what they held. A file without its UV section (the NURBS variant) gives
// empty uValues and vValues.
meshcache::CacheStatus readHostFrame(std::FILE* stream, const HostFrameArrays& target);

// Reads the points of a frame from `stream` into `points`. On failure
// `points` is left empty: it holds no sample.
meshcache::CacheStatus readHostPoints(std::FILE* stream, MPointArray& points);

meshcache::CacheStatus readHostFrameViaScratch(std::FILE* stream, const HostFrameArrays& target);
meshcache::CacheStatus readHostPointsViaScratch(std::FILE* stream, MPointArray& points);

#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
meshcache::CacheStatus readHostFrameInPlace(std::FILE* stream, const HostFrameArrays& target);
meshcache::CacheStatus readHostPointsInPlace(std::FILE* stream, MPointArray& points);
#endif
