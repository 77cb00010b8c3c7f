// Cache frame files written and read back with the cache library itself.
#pragma once

#include <string>

#include "meshcache/cache_frame.h"

namespace testsupport {

// Writes `frame` into `path`; a test failure when it can't.
void writeFrame(const std::string& path, const meshcache::CacheFrame& frame);
// The file read back; a test failure when it does not read whole.
meshcache::CacheFrame readFrame(const std::string& path);

}  // namespace testsupport
