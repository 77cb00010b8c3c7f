// Formats that hold a mesh's points over time and nothing else (no
// topology): one file, a header, then the samples one after another. Each
// format is an encoder and a decoder behind these two small interfaces, so
// whatever walks a cache's frames into a file, or a file's samples into
// cache frames, does it once for every format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"

namespace meshcache {

// Evenly spaced frames: first, first + step, ... (count of them).
struct SampleGrid {
    std::int32_t firstFrame = 0;
    std::int32_t step = 1;   // 1 or more
    std::int64_t count = 0;  // 1 or more

    std::int64_t frame(std::int64_t index) const { return firstFrame + index * std::int64_t{step}; }
    std::int64_t lastFrame() const { return frame(count - 1); }
};

// Writes one file: begin, then `sample` once per frame of the grid, in
// order, each with the point count begin was given, then end. A false
// return carries the reason and ends the file (the caller's atomic write
// then leaves nothing).
class PointSequenceEncoder {
public:
    virtual ~PointSequenceEncoder() = default;
    // The format's name as users know it ("PC2"), for messages.
    virtual const char* name() const = 0;
    // Whether the format can number these frames, and hold samples of this
    // many points: asked before any file is read or written, and before the
    // first sample is read, so that a refusal costs nothing.
    virtual bool acceptsGrid(const SampleGrid& grid, std::string& error) const = 0;
    virtual bool acceptsPointCount(std::size_t pointCount, std::string& error) const = 0;
    virtual bool begin(std::FILE* out, const SampleGrid& grid, std::size_t pointCount, std::string& error) = 0;
    virtual bool sample(std::FILE* out, const std::vector<CachePoint>& points, std::string& error) = 0;
    virtual bool end(std::FILE* out, std::string& error) = 0;
};

// What a file says of its samples: the points each holds and the frame each
// stands for (ascending, each once), checked against the file's size before
// anything is sized by them.
struct PointSequenceContents {
    std::size_t pointCount = 0;
    std::vector<std::int32_t> frames;
};

// Reads one file: begin, then `sample` once per frame begin found, then
// end. Untrusted input: a false return carries the reason, nothing beyond
// what the file holds is read, and nothing is sized by a count the file
// cannot back.
class PointSequenceDecoder {
public:
    virtual ~PointSequenceDecoder() = default;
    virtual const char* name() const = 0;
    // `fileSize` is the whole file's, read from its start.
    virtual bool begin(std::FILE* in, std::uint64_t fileSize, PointSequenceContents& contents, std::string& error) = 0;
    // The next sample's points (w = 1).
    virtual bool sample(std::FILE* in, std::vector<CachePoint>& points, std::string& error) = 0;
    // After the last sample.
    virtual bool end(std::FILE* in, std::string& error) = 0;
};

}  // namespace meshcache
