/*
 * Reads a frame file, whole or only its points, into a C caller's sink. Both entry points go
 * through readFile and differ only in the library reader they pass to it.
 */
#include <cstdio>
#include <string>

#include "meshcache/cache_io.h"
#include "meshcache/frame_file.h"
#include "meshcache/meshcache_c.h"
#include "sink_adapter.h"

namespace {

using Reader = meshcache::CacheStatus (*)(std::FILE*, meshcache::CacheFrameSink&);

mc_error readFile(const char* path, mc_sink* sink, Reader read)
{
    meshcache::FileOpenResult opened;
    std::FILE* stream = nullptr;
    try {
        stream = meshcache::openFrameFile(path, opened);
    } catch (...) {
        return MC_OUT_OF_MEMORY;  // the name could not be held
    }
    if (stream == nullptr) {
        // What `opened` says about the cause is dropped here: the caller gets the same code
        // whatever kept the file from opening.
        return MC_READ_FAILED;
    }
    meshcache_c::SinkAdapter adapter(*sink);
    const meshcache::CacheStatus status = read(stream, adapter);
    std::fclose(stream);
    return meshcache_c::errorOf(status);
}

}  // namespace

extern "C" {

mc_error mc_read_frame_file(const char* path, mc_sink* sink)
{
    return readFile(path, sink, meshcache::readCacheFrame);
}

mc_error mc_read_points_file(const char* path, mc_sink* sink)
{
    return readFile(path, sink, meshcache::readCachePoints);
}

}  // extern "C"
