// What an mc_frame is inside: the library's own frame and the sink that
// fills it, seen from C through `sink`.
#pragma once

#include "meshcache/cache_frame.h"
#include "meshcache/container_sinks.h"
#include "meshcache/meshcache_c.h"

struct mc_frame {
    mc_frame();
    meshcache::CacheFrame frame;
    meshcache::FrameContainerSink filler;
    mc_sink sink;
};
