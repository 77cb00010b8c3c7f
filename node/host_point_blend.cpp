#include "host_point_blend.h"

#include <maya/MPoint.h>

#include "meshcache/cache_frame.h"
#include "meshcache/sampling.h"

void blendHostPoints(MPointArray& points, const MPointArray& nextPoints, double weight)
{
    const unsigned int count = points.length();
    const unsigned int nextCount = nextPoints.length();
    if (count == 0 || nextCount == 0) {
        return;
    }
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
    // The stand-in's arrays are contiguous blocks of four doubles per point:
    // one pass over both, in place.
    static_assert(sizeof(MPoint) == sizeof(meshcache::CachePoint), "an MPoint must be four packed doubles");
    meshcache::blendPoints(reinterpret_cast<meshcache::CachePoint*>(&points[0]), count,
                           reinterpret_cast<const meshcache::CachePoint*>(&nextPoints[0]), nextCount, weight);
#else
    // A real SDK gives no block access to an MPointArray: point by point.
    const unsigned int blended = count < nextCount ? count : nextCount;
    for (unsigned int i = 0; i < blended; ++i) {
        const MPoint& next = nextPoints[i];
        meshcache::CachePoint point{points[i].x, points[i].y, points[i].z, points[i].w};
        const meshcache::CachePoint nextPoint{next.x, next.y, next.z, next.w};
        meshcache::blendPoints(&point, 1, &nextPoint, 1, weight);
        points[i].x = point.x;
        points[i].y = point.y;
        points[i].z = point.z;
    }
#endif
}
