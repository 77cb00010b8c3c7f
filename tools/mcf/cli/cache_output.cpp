/*
 * Hands one frame to the library writer its variant calls for and turns a failed status into text;
 * `error` keeps its old contents when the write succeeds.
 */
#include "cli/cache_output.h"

#include "meshcache/cache_io.h"

namespace mcf {

bool writeCacheVariant(std::FILE* stream, const meshcache::CacheFrame& frame, CacheVariant variant, std::string& error)
{
    const meshcache::CacheStatus status = variant == CacheVariant::Nurbs
                                              ? meshcache::writeNurbsCacheFrame(stream, frame.points)
                                              : meshcache::writeCacheFrame(stream, frame);
    if (!status)
        error = meshcache::describe(status);
    return status.ok();
}

}  // namespace mcf
