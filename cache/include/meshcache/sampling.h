// Which stored frames a requested frame reads, and the linear blend between
// two stored frames.
#pragma once

#include <cstddef>
#include <cstdint>

#include "meshcache/cache_frame.h"

namespace meshcache {

struct FrameSample {
    std::int32_t sampleFrame = 0;  // read first; gives the mesh
    bool useNext = false;          // true exactly when frameStep > 1
    std::int32_t nextFrame = 0;    // blended in (only when useNext)
    double weight = 0.0;           // toward nextFrame (only when useNext)
};

// Clamp to [minFrame, maxFrame] (maxFrame wins when below minFrame), snap down
// to the grid minFrame + k*frameStep, and weigh by the unclamped frame's place
// on the grid. Defined for every int32 input: arithmetic is done in 64 bits
// and the frames are clamped back into int32.
FrameSample chooseFrames(std::int32_t frame, std::int32_t minFrame, std::int32_t maxFrame, std::int32_t frameStep);

// The stored frames chooseFrames ever reads for a requested frame, with
// minFrame <= maxFrame: every frame of [minFrame, maxFrame] with a step of 1
// or less, else minFrame, minFrame + frameStep, ... and maxFrame itself. The
// step is taken in 64 bits, for steps a coarser plan multiplies up.
bool readsStoredFrame(std::int64_t frame, std::int32_t minFrame, std::int32_t maxFrame, std::int64_t frameStep);
// How many they are (1 when maxFrame is below minFrame: it alone is read).
std::int64_t storedFramesRead(std::int32_t minFrame, std::int32_t maxFrame, std::int64_t frameStep);

// points[i] += weight * (nextPoints[i] - points[i]) for i below the smaller of
// the two counts, in that order of operations; w is left alone.
void blendPoints(CachePoint* points, std::size_t count, const CachePoint* nextPoints, std::size_t nextCount,
                 double weight);

}  // namespace meshcache
