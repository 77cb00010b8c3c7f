// Which stored frames `mcf view` puts in front of the page, and the frame
// step the page's copy of the playback rule uses with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mcf {

struct ViewPlanRequest {
    std::vector<std::int32_t> onDisk;  // sorted, unique, within [minFrame, maxFrame]
    std::int32_t minFrame = 0;
    std::int32_t maxFrame = 0;
    std::int32_t step = 1;       // the cache's frame step (given or found)
    std::int32_t every = 0;      // keep every Nth frame of the grid (0: not asked)
    std::int32_t maxFrames = 0;  // keep at most this many (0: no cap)
};

struct ViewPlan {
    std::int32_t minFrame = 0;
    std::int32_t maxFrame = 0;
    std::int32_t step = 1;             // what the page's rule uses: the cache's step times `every`
    std::int32_t every = 1;            // 1: nothing thinned
    std::vector<std::int32_t> frames;  // what the page holds: the frames the rule reads that are on disk
    std::int64_t missing = 0;          // frames the rule reads that are not on disk
};

// Chooses the frames. With `every` the page reads a coarser grid and
// blends across it, as the node would with that frame step; `maxFrames`
// picks the smallest such thinning that fits. False with a reason when the
// request cannot be met (a step that overflows, a cap below what any
// thinning reaches).
bool planView(const ViewPlanRequest& request, ViewPlan& plan, std::string& error);

}  // namespace mcf
