// Running one job per frame of a range on several threads: workers take the
// next frame from a shared atomic counter, so a slow frame never holds up
// the others. A progress bar goes to standard error when it is a terminal:
// frames done and failed, the time left on long runs, and the totals at the
// end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/args.h"

// The --jobs line of the help texts, with its default (defaultJobCount).
#define MCF_JOBS_HELP                                                                                                  \
    "  -j, --jobs N   at most N frames at a time (default: one per core, but 4\n"                                      \
    "                 when the first input is under 64 KB: small frames gain\n"                                        \
    "                 nothing from more threads and lose to their contention)\n"

namespace mcf {

struct FrameFailure {
    std::int32_t frame = 0;
    std::string file;  // the file the message is about
    std::string message;
};

// Returns false with the file and reason filled in to report a failure.
using FrameJob = std::function<bool(std::int32_t frame, FrameFailure& failure)>;

// Runs `job` once for every frame of `range` (each frame exactly once, in no
// particular order) and returns the failures sorted by frame (at most a
// thousand, then one line counting the rest). `threads` 0
// means one per core. `job` must be safe to run on several threads at once.
std::vector<FrameFailure> runOverFrames(const FrameRange& range, const FrameJob& job, unsigned threads = 0);

// The number of jobs when --jobs is not given, for frames whose first input
// file holds `firstInputBytes` (measured with bench/mcf/jobs.py: below 64 KB
// a frame is done in well under a millisecond, and beyond 4 jobs the
// threads only contend for the folder; larger frames gain up to a job per
// core).
unsigned defaultJobCount(std::uint64_t firstInputBytes);

// True when standard error is a terminal (where a progress bar is wanted).
bool stderrIsTerminal();

// The progress bar's text (without "\r") after `done` frames of `total`,
// `failed` of them failed, `elapsedSeconds` into the run:
//   "[#####               ] 120/300, 3 failed, about 0:12 left"
// The estimate shows once the run has taken two seconds. Once `done`
// reaches `total` the line gives the totals instead:
//   "[####################] 300 frames: 297 done, 3 failed, 4.2 s"
std::string progressLine(std::int64_t done, std::int64_t failed, std::int64_t total, double elapsedSeconds);

}  // namespace mcf
