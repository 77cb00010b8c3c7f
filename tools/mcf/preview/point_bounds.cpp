/*
 * Grows an axis-aligned box one point at a time, in double precision, and tallies the points it
 * rejects.
 */
#include "preview/point_bounds.h"

#include <cmath>

namespace mcf {

bool isFinitePoint(const meshcache::CachePoint& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

void BoundingBox::add(const meshcache::CachePoint& point)
{
    if (!isFinitePoint(point)) {
        ++nonFinitePoints;
        return;
    }
    const double xyz[3] = {point.x, point.y, point.z};
    for (int axis = 0; axis < 3; ++axis) {
        // The zeros in min and max are no real bounds, so the first finite point overwrites both
        // on each axis; `empty` must stay set until the loop ends.
        if (empty || xyz[axis] < min[axis])
            min[axis] = xyz[axis];
        if (empty || xyz[axis] > max[axis])
            max[axis] = xyz[axis];
    }
    empty = false;
}

BoundingBox boundsOf(const std::vector<meshcache::CachePoint>& points)
{
    BoundingBox box;
    for (const auto& point : points)
        box.add(point);
    return box;
}

}  // namespace mcf
