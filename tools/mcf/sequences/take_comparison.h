// How far two takes of a cache are apart: one frame against another (the
// topology, the UVs, the distance of each pair of corresponding points), and
// two sequences frame by frame over the frames both hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/args.h"
#include "meshcache/cache_frame.h"

namespace mcf {

struct FrameComparison {
    bool sameTopology = true;
    std::string topologyDifference;  // the first one found
    bool sameUvs = true;
    double largestDistance = 0.0;  // NaN when a point of either is not a number
    std::size_t largestAt = 0;
    double meanDistance = 0.0;
    std::size_t comparedPoints = 0;  // the points both hold
};

// Topology: point counts, polygon sizes, vertex ids, and UV ids where both
// hold UVs (without UVs the ids name nothing).
FrameComparison compareFrames(const meshcache::CacheFrame& a, const meshcache::CacheFrame& b);

// The distance of each point of `a` to its counterpart in `b`; NaN for the
// points `b` does not hold.
std::vector<float> pointDistances(const meshcache::CacheFrame& a, const meshcache::CacheFrame& b);

struct TakeFrame {
    std::int32_t frame = 0;
    std::string error;  // "FILE: reason" when either file could not be read
    FrameComparison comparison;
};

struct TakeComparison {
    std::vector<TakeFrame> frames;  // every frame both takes hold, ascending
    std::vector<FrameRange> onlyInA, onlyInB;
    bool peakKnown = false;  // some frame had points to compare
    std::int32_t peakFrame = 0;
    double peakDistance = 0.0;
    std::size_t peakPoint = 0;
};

// Reads each frame both prefixes hold (`framesA`, `framesB` ascending, as
// scanFrames lists them), one pair at a time.
TakeComparison compareTakes(const std::string& prefixA, const std::vector<std::int32_t>& framesA,
                            const std::string& prefixB, const std::vector<std::int32_t>& framesB);

// Whether one frame's comparison passes: same topology and UVs, no distance
// above `tolerance` and none that is not a number.
bool withinTolerance(const FrameComparison& comparison, double tolerance);

}  // namespace mcf
