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
// The reader validates the header against what the stream holds first, then
// calls size() once with the counts it will deliver; the sink sizes its
// containers and returns false to refuse (out of memory, for instance). After
// that the reader asks for each destination and writes exactly that many
// elements into it. A destination may be null only when its count is 0; a
// null destination for a non-zero count refuses the frame. A sink used by
// readCachePoints gets size() (with only vertexCount set) and points() only.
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
    // reads whole without UVs: size() then gets uvCount 0 (the announced
    // records are not in the file, so nothing is sized by them), and this is
    // called after the points, where the UVs would have been read.
    virtual void uvsAbsent() {}
};

// Reads a whole file into `sink`. On failure the sink's contents are
// unspecified (the caller reads into scratch and swaps on success); the
// CacheFrame overload leaves the frame empty and reports a failed sizing as
// OutOfMemory. Bytes past the announced sections are not read.
//
// Statuses: NegativeCount (a header count below 0, section of that count),
// SizeOverflow (a section that cannot be held where size_t is 32 bits),
// Truncated (the stream ends inside the header or a section), ReadFailed
// (a stream error, or a null stream), Refused / OutOfMemory (the sink).
//
// A stream of unknown length (a pipe) is read in bounded steps into memory
// first, so even there nothing is sized by a count that the stream lacks.
CacheStatus readCacheFrame(std::FILE* stream, CacheFrameSink& sink);
CacheStatus readCacheFrame(std::FILE* stream, CacheFrame& frame);
// The same from `size` bytes at `data` (a whole file held in memory), with
// the same statuses; `data` may be null only when `size` is 0.
CacheStatus readCacheFrame(const unsigned char* data, std::size_t size, CacheFrameSink& sink);
CacheStatus readCacheFrame(const unsigned char* data, std::size_t size, CacheFrame& frame);

// Reads the header, reads past sections 1 and 2 and reads the points only;
// the UV section is neither read nor checked. The file's own V decides the
// point count. Calls sink.size() with a header whose vertexCount is the
// file's and whose other counts are 0, then sink.points() only.
CacheStatus readCachePoints(std::FILE* stream, CacheFrameSink& sink);
CacheStatus readCachePoints(std::FILE* stream, std::vector<CachePoint>& points);
CacheStatus readCachePoints(const unsigned char* data, std::size_t size, CacheFrameSink& sink);
CacheStatus readCachePoints(const unsigned char* data, std::size_t size, std::vector<CachePoint>& points);

// The 16-byte header alone; nothing after it is read or checked, so counts
// may be negative. Truncated when fewer than 16 bytes are there, ReadFailed
// on a stream error or a null stream. The stream is left just past the
// header.
CacheStatus readCacheHeader(std::FILE* stream, CacheHeader& header);
CacheStatus readCacheHeader(const unsigned char* data, std::size_t size, CacheHeader& header);

// Which kind of producer a file's header and length say it came from.
enum class CacheVariant {
    Unknown,  // not read far enough to tell
    Mesh,     // any file that is not the NURBS variant
    Nurbs,    // control vertices only: header (1, N, 1, 1), 28 + 24N bytes
};

// Nurbs exactly when the header is (1, N, 1, 1) with N >= 0 and the file is
// 28 + 24N bytes long (16 bytes short of what that header implies); Mesh for
// every other header and length.
CacheVariant variantOf(const CacheHeader& header, std::uint64_t fileBytes);

// Writes the header (P, V, F, U from the view's counts) and the four sections,
// then flushes. Reports a short write or a failing flush as WriteFailed (a
// null stream too); the caller still closes the stream and must check fclose.
// InvalidFrame, before anything is written: a count above 2^31 - 1, a missing
// array behind a non-zero count, or (CacheFrame) uvIds shorter than
// polygonConnects or vValues shorter than uValues.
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
