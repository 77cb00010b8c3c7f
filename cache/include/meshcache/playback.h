// One playback request, start to end: choose the stored frames, read the
// first sample whole into the caller's sink, read the second sample's points
// into another, and blend them there. The one sequence that every player of
// a cache (the host's node, the command-line tools) goes through, so they
// cannot disagree about what a broken cache gives; each words its own
// messages from the result.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"
#include "meshcache/cache_status.h"
#include "meshcache/frame_file.h"
#include "meshcache/node_defaults.h"
#include "meshcache/sampling.h"

namespace meshcache {

struct PlaybackRequest {
    std::string prefix;  // frame files are "{prefix}.{frame}.mcf"
    std::int32_t frame = MESHCACHE_DEFAULT_MIN_FRAME;
    std::int32_t minFrame = MESHCACHE_DEFAULT_MIN_FRAME;
    std::int32_t maxFrame = MESHCACHE_DEFAULT_MAX_FRAME;
    std::int32_t frameStep = MESHCACHE_DEFAULT_FRAME_STEP;
};

enum class SampleState {
    NotTried,   // not needed (no step), or the first sample failed
    NotOpened,  // see SampleResult::open
    NotRead,    // opened, but not read whole: see SampleResult::status
    Read,
};

struct SampleResult {
    SampleState state = SampleState::NotTried;
    std::string fileName;     // set whenever the sample was tried
    FileOpenResult open;      // why it did not open; its length when it did
    CacheStatus status;       // why it did not read (NotRead)
    bool headerRead = false;  // the file held its 16 header bytes
    CacheHeader header;       // the file's own counts, when headerRead

    bool read() const { return state == SampleState::Read; }
};

struct PlaybackResult {
    FrameSample sample;
    SampleResult first;    // read whole into `firstSample`
    SampleResult next;     // tried only when sample.useNext and the first was read
    bool blended = false;  // the second sample's points were blended into the first's
};

// The sequence, in this order: chooseFrames; open "{prefix}.{sampleFrame}.mcf"
// (regular files only, see openFrameFile) and readCacheFrame into
// `firstSample`; close it. When that failed, stop. When useNext: open the
// next frame's file, readCachePoints into `nextSample`, close it, and when
// read, blendPoints over the points both hold (firstSample.points() and
// nextSample.points() are asked again for that, so they must keep handing
// out the storage they filled). A second sample that does not open or does
// not read leaves the first sample's points unblended.
//
// Each file is opened and closed within its read. The sinks' contents after
// a failed read are theirs to discard.
PlaybackResult playFrame(const PlaybackRequest& request, CacheFrameSink& firstSample, CacheFrameSink& nextSample);

// The same into the library's containers: the first sample whole (its
// points blended), the second sample's points as read.
PlaybackResult playFrame(const PlaybackRequest& request, CacheFrame& firstSample, std::vector<CachePoint>& nextPoints);

}  // namespace meshcache
