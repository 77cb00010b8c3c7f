/*
 * Thins the frames on disk to those a coarser playback grid reads, and counts the frames that grid
 * reads but the disk lacks. planView filters through keptFrames, widens the step until any cap is
 * met, then fills the plan from the final step. On failure the plan holds only the range.
 */
#include "view/view_plan.h"

#include <algorithm>

#include "meshcache/sampling.h"

namespace mcf {

namespace {

std::vector<std::int32_t> keptFrames(const ViewPlanRequest& request, std::int64_t step)
{
    std::vector<std::int32_t> kept;
    for (std::int32_t frame : request.onDisk) {
        if (meshcache::readsStoredFrame(frame, request.minFrame, request.maxFrame, step))
            kept.push_back(frame);
    }
    return kept;
}

}  // namespace

bool planView(const ViewPlanRequest& request, ViewPlan& plan, std::string& error)
{
    plan = ViewPlan{};
    plan.minFrame = request.minFrame;
    plan.maxFrame = request.maxFrame;
    // Steps stay 64-bit until checked: each factor is at most 2147483647, so their product cannot
    // overflow here.
    const std::int64_t baseStep = std::max<std::int32_t>(request.step, 1);
    std::int64_t every = std::max<std::int32_t>(request.every, 1);
    std::vector<std::int32_t> kept = keptFrames(request, baseStep * every);
    if (request.maxFrames > 0 && kept.size() > static_cast<std::size_t>(request.maxFrames)) {
        if (request.maxFrames < 2 && request.minFrame != request.maxFrame) {
            error = "--max-frames must keep at least 2 frames (the first and the last)";
            return false;
        }
        // Thinner grids keep fewer frames, give or take the range's end; start
        // near the answer and walk up to the first that fits.
        every = std::max<std::int64_t>(every, static_cast<std::int64_t>(kept.size()) / request.maxFrames);
        for (;;) {
            if (baseStep * every > INT32_MAX) {
                error = "no frame step fits --max-frames " + std::to_string(request.maxFrames);
                return false;
            }
            kept = keptFrames(request, baseStep * every);
            if (kept.size() <= static_cast<std::size_t>(request.maxFrames))
                break;
            ++every;
        }
    }
    // Also covers requests that never entered the loop above, before the narrowing casts below.
    if (baseStep * every > INT32_MAX) {
        error = "the frame step " + std::to_string(baseStep) + " times --every " + std::to_string(every) +
                " is beyond a frame number";
        return false;
    }
    plan.every = static_cast<std::int32_t>(every);
    plan.step = static_cast<std::int32_t>(baseStep * every);
    plan.frames = std::move(kept);
    // Counted on the final grid, so frames dropped by thinning are not reported as missing.
    plan.missing = meshcache::storedFramesRead(request.minFrame, request.maxFrame, plan.step) -
                   static_cast<std::int64_t>(plan.frames.size());
    return true;
}

}  // namespace mcf
