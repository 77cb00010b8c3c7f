/*
 * Passes each call of the library's frame sink on to the matching callback of a C caller's
 * mc_sink, along with its context. A callback left NULL means refusal in size(), a null
 * destination in the array functions, and no action in uvsAbsent().
 */
#include "sink_adapter.h"

namespace meshcache_c {

// errorOf converts by number, so both enums must list the same codes in the same order. The last
// code shifts when one is added to a single list, which stops the build here.
static_assert(static_cast<int>(meshcache::CacheError::InvalidFrame) == MC_INVALID_FRAME,
              "mc_error follows meshcache::CacheError");

bool SinkAdapter::size(const meshcache::CacheHeader& header)
{
    // Positional, in the field order of mc_counts. It is a local, so the callback must copy what
    // it wants to keep.
    const mc_counts counts{header.polygonCount, header.vertexCount, header.faceVertexCount, header.uvCount};
    return sink_.size != nullptr && sink_.size(sink_.context, &counts) != 0;
}

std::int32_t* SinkAdapter::polygonCounts()
{
    return sink_.polygon_counts ? sink_.polygon_counts(sink_.context) : nullptr;
}

std::int32_t* SinkAdapter::polygonConnects()
{
    return sink_.polygon_connects ? sink_.polygon_connects(sink_.context) : nullptr;
}

std::int32_t* SinkAdapter::uvIds()
{
    return sink_.uv_ids ? sink_.uv_ids(sink_.context) : nullptr;
}

// CachePoint is four packed doubles (asserted beside it).
meshcache::CachePoint* SinkAdapter::points()
{
    return sink_.points ? reinterpret_cast<meshcache::CachePoint*>(sink_.points(sink_.context)) : nullptr;
}

float* SinkAdapter::uValues()
{
    return sink_.u_values ? sink_.u_values(sink_.context) : nullptr;
}

float* SinkAdapter::vValues()
{
    return sink_.v_values ? sink_.v_values(sink_.context) : nullptr;
}

void SinkAdapter::uvsAbsent()
{
    if (sink_.uvs_absent != nullptr) {
        sink_.uvs_absent(sink_.context);
    }
}

mc_error errorOf(const meshcache::CacheStatus& status)
{
    return static_cast<mc_error>(status.error);
}

}  // namespace meshcache_c
