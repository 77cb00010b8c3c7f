// The OBJ reader as it stood at the baseline commit, built under a
// namespace of its own (see CMakeLists.txt), behind one call.
#pragma once

#include <cstdio>
#include <string>

#include "meshcache/cache_frame.h"

namespace objbench {

// Reads the stream on one thread; the reason of a failed read, or empty.
std::string readObjAtBaseline(std::FILE* stream, meshcache::CacheFrame& frame);

}  // namespace objbench
