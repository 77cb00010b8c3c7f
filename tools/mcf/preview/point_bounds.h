// The bounding box of a frame's points. A point with a NaN or infinite
// coordinate is counted and left out: one such point would otherwise make
// the box (and every drawing scaled by it) meaningless.
#pragma once

#include <cstdint>
#include <vector>

#include "meshcache/cache_frame.h"

namespace mcf {

bool isFinitePoint(const meshcache::CachePoint& point);

struct BoundingBox {
    bool empty = true;  // no finite point
    double min[3] = {0, 0, 0};
    double max[3] = {0, 0, 0};
    std::uint64_t nonFinitePoints = 0;
    void add(const meshcache::CachePoint& point);
};

BoundingBox boundsOf(const std::vector<meshcache::CachePoint>& points);

}  // namespace mcf
