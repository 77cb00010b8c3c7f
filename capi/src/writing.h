// The one way the C interface writes a file: all or nothing, with the
// library's own wording of a failure.
#pragma once

#include "meshcache/atomic_file.h"
#include "meshcache/meshcache_c.h"

namespace meshcache_c {

mc_write_outcome writeFrameFile(const char* path, const meshcache::FileContentWriter& writeContent, char** why);

}  // namespace meshcache_c
