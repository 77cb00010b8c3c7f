/*
 * Plays one frame back for a C caller and keeps the result as an object to be asked about
 * afterwards. mc_play_frame copies the request, wraps both sinks for the library, lets playFrame
 * do the work and words the failure reasons at once. The other functions only look up what was
 * stored, so they open no file.
 */
#include <cstdio>
#include <new>
#include <string>

#include "meshcache/meshcache_c.h"
#include "meshcache/playback.h"
#include "sample_failure.h"
#include "sink_adapter.h"

// The reasons are kept as strings here because the C side receives bare pointers, which need an
// owner that outlives the call.
struct mc_playback {
    meshcache::PlaybackResult played;
    std::string firstReason;
    std::string nextReason;
};

namespace {

const meshcache::SampleResult& sampleOf(const mc_playback* playback, mc_sample sample)
{
    // A value other than MC_NEXT_SAMPLE selects the first sample.
    return sample == MC_NEXT_SAMPLE ? playback->played.next : playback->played.first;
}

// Maps state by state instead of casting, so the two enums need not share their numbers. Without a
// default case, a compiler can point out a state added later.
mc_sample_state stateOf(meshcache::SampleState state)
{
    switch (state) {
        case meshcache::SampleState::NotOpened:
            return MC_SAMPLE_NOT_OPENED;
        case meshcache::SampleState::NotRead:
            return MC_SAMPLE_NOT_READ;
        case meshcache::SampleState::Read:
            return MC_SAMPLE_READ;
        case meshcache::SampleState::NotTried:
            break;
    }
    return MC_SAMPLE_NOT_TRIED;
}

}  // namespace

extern "C" {

mc_playback* mc_play_frame(const mc_playback_request* request, mc_sink* first, mc_sink* next)
{
    try {
        mc_playback* playback = new mc_playback();
        meshcache::PlaybackRequest wanted;
        wanted.prefix = request->prefix != nullptr ? request->prefix : "";
        wanted.frame = request->frame;
        wanted.minFrame = request->min_frame;
        wanted.maxFrame = request->max_frame;
        wanted.frameStep = request->frame_step;
        // The adapters refer to the caller's sinks and last only for this call, so playFrame must
        // be finished with them when it returns.
        meshcache_c::SinkAdapter firstSample(*first);
        meshcache_c::SinkAdapter nextSample(*next);
        playback->played = meshcache::playFrame(wanted, firstSample, nextSample);
        // Worded only after `played` is set, and inside the try, since building the strings can
        // itself run out of memory.
        playback->firstReason = sampleFailureReason(playback->played.first);
        playback->nextReason = sampleFailureReason(playback->played.next);
        return playback;
    } catch (...) {
        return nullptr;  // out of memory: nothing else in the sequence throws
    }
}

void mc_playback_free(mc_playback* playback)
{
    delete playback;
}

mc_sample_state mc_playback_state(const mc_playback* playback, mc_sample sample)
{
    return stateOf(sampleOf(playback, sample).state);
}

const char* mc_playback_file_name(const mc_playback* playback, mc_sample sample)
{
    return sampleOf(playback, sample).fileName.c_str();
}

int mc_playback_uses_next(const mc_playback* playback)
{
    return playback->played.sample.useNext ? 1 : 0;
}

const char* mc_playback_failure_reason(const mc_playback* playback, mc_sample sample)
{
    return sample == MC_NEXT_SAMPLE ? playback->nextReason.c_str() : playback->firstReason.c_str();
}

}  // extern "C"
