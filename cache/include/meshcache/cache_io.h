// Reading and writing one mesh cache file on a stdio stream that the caller
// opened ("rb" / "wb") and will close. One pass, front to back, no seeking.
//
// The readers are safe on untrusted input: every count is checked against
// what the stream can hold before anything is allocated or looped over, and
// no byte that was not read is used.
#pragma once

#include <cstdio>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_status.h"

namespace meshcache {

// Receives a frame section by section into the caller's own containers, so a
// reader fills them directly (no second full copy of the frame).
//
// The reader validates the header first, then calls size() once with the
// counts; the sink sizes its containers and returns false to refuse (out of
// memory, for instance). After that the reader asks for each destination and
// writes exactly the announced number of elements into it. A sink used by
// readCachePoints gets size() and points() only.
class CacheFrameSink {
public:
    virtual ~CacheFrameSink() = default;
    virtual bool size(const CacheHeader& header) = 0;
    virtual std::int32_t* polygonCounts() = 0;    // header.polygonCount elements
    virtual std::int32_t* polygonConnects() = 0;  // header.faceVertexCount elements
    virtual std::int32_t* uvIds() = 0;            // header.faceVertexCount elements
    virtual CachePoint* points() = 0;             // header.vertexCount elements
    virtual float* uValues() = 0;                 // header.uvCount elements
    virtual float* vValues() = 0;                 // header.uvCount elements
    // A file that ends exactly where the UV section begins (the NURBS variant)
    // reads whole: the reader then calls this with the number of UV records it
    // actually holds (0), and the sink shrinks its UV arrays to it.
    virtual void uvsAbsent() {}
};

// Reads a whole file into `sink`. On failure the sink's contents are
// unspecified (the caller reads into scratch and swaps on success).
CacheStatus readCacheFrame(std::FILE* stream, CacheFrameSink& sink);
CacheStatus readCacheFrame(std::FILE* stream, CacheFrame& frame);

// Reads the header, skips sections 1 and 2 and reads the points only; the
// UV section is not read. Calls sink.size() with the file's header and then
// sink.points() only.
CacheStatus readCachePoints(std::FILE* stream, CacheFrameSink& sink);
CacheStatus readCachePoints(std::FILE* stream, std::vector<CachePoint>& points);

// Writes the header (P, V, F, U from the view's counts) and the four sections.
// Reports a short write or a failing flush; the caller still closes the stream
// and must check fclose too.
CacheStatus writeCacheFrame(std::FILE* stream, const CacheFrameView& frame);
CacheStatus writeCacheFrame(std::FILE* stream, const CacheFrame& frame);

// The NURBS variant: header (1, N, 1, 1), three int32 zeros, the N points, and
// no UV section: 28 + 24N bytes.
CacheStatus writeNurbsCacheFrame(std::FILE* stream, const CachePoint* cvs, std::size_t count);
CacheStatus writeNurbsCacheFrame(std::FILE* stream, const std::vector<CachePoint>& cvs);

// Byte length of a complete file with this header, or false when a count is
// negative or the length does not fit 64 bits.
bool expectedFileSize(const CacheHeader& header, std::uint64_t& bytes);

}  // namespace meshcache
