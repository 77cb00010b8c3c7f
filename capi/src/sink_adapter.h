// The library's readers write into a CacheFrameSink; a C caller hands an
// mc_sink. This is the one place that turns the one into the other.
#pragma once

#include "meshcache/cache_io.h"
#include "meshcache/cache_status.h"
#include "meshcache/meshcache_c.h"

namespace meshcache_c {

class SinkAdapter final : public meshcache::CacheFrameSink {
public:
    explicit SinkAdapter(mc_sink& sink) : sink_(sink) {}
    bool size(const meshcache::CacheHeader& header) override;
    std::int32_t* polygonCounts() override;
    std::int32_t* polygonConnects() override;
    std::int32_t* uvIds() override;
    meshcache::CachePoint* points() override;
    float* uValues() override;
    float* vValues() override;
    void uvsAbsent() override;

private:
    mc_sink& sink_;
};

mc_error errorOf(const meshcache::CacheStatus& status);

}  // namespace meshcache_c
