// A large frame for the benchmarks: a square grid of quads with a UV per
// point, about 76 MB as a file at a million quads.
#pragma once

#include "meshcache/cache_frame.h"

namespace meshcache_bench {

meshcache::CacheFrame quadGridFrame(int quadsPerSide);

}  // namespace meshcache_bench
