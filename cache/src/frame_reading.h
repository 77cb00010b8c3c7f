// The readers with the file's own header handed back as well, for the
// library's callers that need more than the sink is told (the playback's
// report of which file is which variant and how many points it held).
#pragma once

#include <cstdio>

#include "meshcache/cache_io.h"

namespace meshcache {
namespace detail {

struct HeaderReport {
    bool headerRead = false;  // the stream held the 16 header bytes
    CacheHeader header;       // the file's own counts, when headerRead
};

CacheStatus readFrame(std::FILE* stream, CacheFrameSink& sink, HeaderReport* report);
CacheStatus readPoints(std::FILE* stream, CacheFrameSink& sink, HeaderReport* report);

}  // namespace detail
}  // namespace meshcache
