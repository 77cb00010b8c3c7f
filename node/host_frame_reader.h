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

#include <cstdio>

#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>

#include "meshcache/cache_status.h"

// The node's arrays that hold one frame, named as the frame's sections.
struct HostFrameArrays {
    MPointArray& points;
    MIntArray& polygonCounts;
    MIntArray& polygonConnects;
    MIntArray& uvIds;
    MFloatArray& uValues;
    MFloatArray& vValues;
};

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
