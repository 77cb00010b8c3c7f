// Reading mesh cache frames into the host's own arrays, for the node's
// playback (mc_play_frame takes the sinks).
//
// Two ways to get there, one per kind of host build:
// - In place: the stand-in host keeps MPointArray, MIntArray and MFloatArray
//   elements contiguously and MPoint is four packed doubles, so the reader
//   writes each section straight into the arrays (sized with setLength, then
//   through &array[0]). No second full copy of the frame is made.
// - Via scratch: a real SDK promises nothing about how its arrays store their
//   elements, only that they can be built from a block of values
//   (MPointArray(const double[][4], count), MIntArray(const int[], count),
//   MFloatArray(const float[], count)). There the file is read into a frame
//   held by the cache library first and the arrays are built from its blocks.
// BuiltHostSamples is the way the build was configured for
// (MESHCACHE_HOST_ARRAYS_CONTIGUOUS, set for the stand-in host's own builds
// only); both ways are declared here so that tests can hold them against
// each other.
//
// Only host types and the cache library's C interface: this code is built in
// the host's own C++ ABI, where no C++ library is at hand.
#pragma once

#include "maya_forward.h"

#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>

#include "meshcache/meshcache_c.h"

// The node's arrays that hold one frame, named as the frame's sections.
struct HostFrameArrays {
    MPointArray& points;
    MIntArray& polygonCounts;
    MIntArray& polygonConnects;
    MIntArray& uvIds;
    MFloatArray& uValues;
    MFloatArray& vValues;
};

// One playback's destinations: the first sample whole and the second
// sample's points, each read into storage of its own and taken into the
// node's arrays only once it was read whole, so that a file the reader
// refuses leaves them as they were. take...() moves what was read (the
// first sample's points blended, if they were).
class HostSamplesViaScratch {
public:
    HostSamplesViaScratch();
    ~HostSamplesViaScratch();
    HostSamplesViaScratch(const HostSamplesViaScratch&) = delete;
    HostSamplesViaScratch& operator=(const HostSamplesViaScratch&) = delete;

    mc_sink* firstSample();
    mc_sink* nextSample();
    void takeFirstSample(const HostFrameArrays& target);
    void takeNextSample(MPointArray& points);

private:
    mc_frame* first_;  // null when memory ran out: its sink then refuses
    mc_frame* next_;
};

#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
// Hands the reader the host arrays' own storage (see above).
class HostArraySink {
public:
    explicit HostArraySink(MPointArray& points);
    explicit HostArraySink(const HostFrameArrays& arrays);
    HostArraySink(const HostArraySink&) = delete;
    HostArraySink& operator=(const HostArraySink&) = delete;

    mc_sink* sink() { return &sink_; }

private:
    static int size(void* context, const mc_counts* counts);
    static int32_t* polygonCounts(void* context);
    static int32_t* polygonConnects(void* context);
    static int32_t* uvIds(void* context);
    static double* points(void* context);
    static float* uValues(void* context);
    static float* vValues(void* context);
    static void uvsAbsent(void* context);

    MPointArray& points_;
    MIntArray* polygonCounts_;
    MIntArray* polygonConnects_;
    MIntArray* uvIds_;
    MFloatArray* uValues_;
    MFloatArray* vValues_;
    mc_sink sink_;
};

class HostSamplesInPlace {
public:
    HostSamplesInPlace();
    HostSamplesInPlace(const HostSamplesInPlace&) = delete;
    HostSamplesInPlace& operator=(const HostSamplesInPlace&) = delete;

    mc_sink* firstSample() { return first_.sink(); }
    mc_sink* nextSample() { return next_.sink(); }
    void takeFirstSample(const HostFrameArrays& target);
    void takeNextSample(MPointArray& points);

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

typedef HostSamplesInPlace BuiltHostSamples;
#else
typedef HostSamplesViaScratch BuiltHostSamples;
#endif
