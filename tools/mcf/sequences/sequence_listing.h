// What a cache on disk amounts to, from its frame files' headers alone: the
// range, the step the frames were stored at, the frames missing from that
// grid, and the runs of frames that share their counts (a change of counts
// is where the topology changes). Reads 16 bytes per frame, so listing a
// long sequence of large frames stays cheap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/args.h"
#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"
#include "meshcache/frame_scan.h"

namespace mcf {

// One run of consecutive stored frames with the same header (or the same
// reason for having none).
struct CountRun {
    FrameRange frames;
    std::int64_t files = 0;
    bool headerRead = false;
    meshcache::CacheHeader header;
    meshcache::CacheVariant variant = meshcache::CacheVariant::Unknown;
    std::string error;  // when !headerRead
};

struct SequenceListing {
    std::string prefix;
    std::vector<std::int32_t> frames;  // ascending
    std::int64_t step = 1;             // meshcache::storedStep: the grid, and a last frame that may fall short of it
    std::vector<FrameRange> gaps;      // missing frames of the grid first, first + step, ... up to the last
    std::int64_t missing = 0;          // frames in the gaps
    std::vector<CountRun> runs;
    std::vector<std::int32_t> changes;  // the first frame of each run whose counts differ from the last header read

    bool empty() const { return frames.empty(); }
    FrameRange range() const { return FrameRange{frames.front(), frames.back()}; }
};

// The step, the gaps and nothing that needs a file.
SequenceListing describeFrames(const std::string& prefix, std::vector<std::int32_t> frames);

// describeFrames, and the runs from each frame's header.
SequenceListing listSequence(const std::string& prefix, std::vector<std::int32_t> frames);

// Whether a PREFIX|FOLDER word names a folder: a folder that ends in a
// separator, or holds no frames of its own name beside it (`asPrefix` is
// scanFrames(word)).
bool namesFolder(const std::string& word, const meshcache::FrameScan& asPrefix);

// "7", or "20..21", or "1..21 every 5".
std::string rangeText(const FrameRange& range, std::int64_t step = 1);

}  // namespace mcf
