#include "meshcache/sampling.h"

#include <algorithm>
#include <cstdint>

// The x87 unit keeps intermediates in 80 bits, so the blend's steps would not
// each be rounded to double: there every step goes through memory, with the
// unit's precision set to double on Windows (where the host does the same).
#if (defined(__i386__) || defined(_M_IX86)) && !defined(__SSE2_MATH__) && !(defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define MESHCACHE_X87_MATH 1
#else
#define MESHCACHE_X87_MATH 0
#endif

#if MESHCACHE_X87_MATH && defined(_WIN32)
#include <float.h>
#endif

namespace meshcache {
namespace {

#if MESHCACHE_X87_MATH
using RoundedDouble = volatile double;
#else
using RoundedDouble = double;
#endif

// Double precision for the x87 unit while it lives; nothing elsewhere.
class DoublePrecisionScope {
public:
#if MESHCACHE_X87_MATH && defined(_WIN32)
    DoublePrecisionScope() : previous_(_controlfp(0, 0))
    {
        _controlfp(_PC_53, _MCW_PC);
    }
    ~DoublePrecisionScope()
    {
        _controlfp(previous_, _MCW_PC);
    }

private:
    unsigned int previous_;
#else
    DoublePrecisionScope() {}
    ~DoublePrecisionScope() {}
#endif
    DoublePrecisionScope(const DoublePrecisionScope&) = delete;
    DoublePrecisionScope& operator=(const DoublePrecisionScope&) = delete;
};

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
    const DoublePrecisionScope precision;
    const RoundedDouble weight = static_cast<double>(offset) / static_cast<double>(step);
    sample.weight = weight;
    return sample;
}

bool readsStoredFrame(std::int64_t frame, std::int32_t minFrame, std::int32_t maxFrame, std::int64_t frameStep)
{
    if (frame < minFrame || frame > maxFrame)
        return false;
    return frameStep <= 1 || frame == maxFrame || (frame - minFrame) % frameStep == 0;
}

std::int64_t storedFramesRead(std::int32_t minFrame, std::int32_t maxFrame, std::int64_t frameStep)
{
    if (maxFrame < minFrame)
        return 1;
    const std::int64_t span = std::int64_t{maxFrame} - minFrame;
    if (frameStep <= 1)
        return span + 1;
    return span / frameStep + 1 + (span % frameStep != 0 ? 1 : 0);
}

void blendPoints(CachePoint* points, std::size_t count, const CachePoint* nextPoints, std::size_t nextCount,
                 double weight)
{
    const std::size_t n = std::min(count, nextCount);
    const DoublePrecisionScope precision;
    for (std::size_t i = 0; i < n; ++i) {
        CachePoint& p = points[i];
        const CachePoint& next = nextPoints[i];
        // Difference, then scale, then add, each rounded to double on its own
        // (the library is built without floating-point contraction), so every
        // platform gives the same bits.
        RoundedDouble dx = next.x - p.x;
        RoundedDouble dy = next.y - p.y;
        RoundedDouble dz = next.z - p.z;
        dx = weight * dx;
        dy = weight * dy;
        dz = weight * dz;
        p.x = p.x + dx;
        p.y = p.y + dy;
        p.z = p.z + dz;
    }
}

}  // namespace meshcache
