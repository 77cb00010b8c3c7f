#include "meshcache/sampling.h"

#include <algorithm>
#include <cstdint>

namespace meshcache {
namespace {

// Every frame the rule yields lies between two of its int32 inputs, so this
// never changes a value; it keeps the narrowing visibly safe.
std::int32_t toFrame(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

FrameSample chooseFrames(std::int32_t frame, std::int32_t minFrame, std::int32_t maxFrame, std::int32_t frameStep)
{
    // 64 bits throughout: frame - minFrame and s + frameStep overflow int32
    // for frames near the ends of its range. C++ % truncates toward zero,
    // which is the remainder the grid is defined by.
    std::int64_t s = frame;
    if (s < minFrame) {
        s = minFrame;
    }
    if (s > maxFrame) {
        s = maxFrame;
    }
    FrameSample sample;
    if (frameStep <= 1) {
        sample.sampleFrame = toFrame(s);
        return sample;
    }
    const std::int64_t step = frameStep;
    s -= (s - minFrame) % step;
    std::int64_t next = s + step;
    if (next > maxFrame) {
        next = maxFrame;
    }
    sample.sampleFrame = toFrame(s);
    sample.useNext = true;
    sample.nextFrame = toFrame(next);
    const std::int64_t offset = (static_cast<std::int64_t>(frame) - minFrame) % step;
    sample.weight = static_cast<double>(offset) / static_cast<double>(step);
    return sample;
}

void blendPoints(CachePoint* points, std::size_t count, const CachePoint* nextPoints, std::size_t nextCount,
                 double weight)
{
    const std::size_t n = std::min(count, nextCount);
    for (std::size_t i = 0; i < n; ++i) {
        CachePoint& p = points[i];
        const CachePoint& next = nextPoints[i];
        // Difference, then scale, then add, each rounded on its own (the
        // library is built without floating-point contraction), so every
        // platform gives the same bits.
        double dx = next.x - p.x;
        double dy = next.y - p.y;
        double dz = next.z - p.z;
        dx = weight * dx;
        dy = weight * dy;
        dz = weight * dz;
        p.x = p.x + dx;
        p.y = p.y + dy;
        p.z = p.z + dz;
    }
}

}  // namespace meshcache
