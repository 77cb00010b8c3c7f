// The frames a sequence-writing run covers: --frames A-B, with a step as
// farm tools write it (A-BxN: A, A + N, ... and B, the frames a capture with
// a step writes), and --range, the whole sequence a chunk of a farm job
// belongs to (--range 1-100 --frames 51-100). The chunk's frames lie on the
// whole range's grid, so chunks run apart join into the sequence one run
// would have written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "meshcache/sequence_record.h"

namespace mcf {

// "A-B", "A" or either followed by "xN" (N at least 1). False on anything
// else, A > B included.
bool parseFrameGrid(const std::string& text, meshcache::FrameGrid& grid);

struct FrameSelection {
    bool given = false;           // --frames or --range was given (or the frames were found on disk)
    meshcache::FrameGrid whole;   // the sequence
    meshcache::FrameGrid frames;  // this run's part of it
};

// Reads --frames and --range. A step may be given on either, and must then
// agree; --frames must lie inside --range. With neither, `given` stays
// false, or a usage error when `required`. Returns kExitOk, or the error
// already reported.
int readFrameSelection(const char* subcommand, const Arguments& args, bool required, FrameSelection& selection);

// The frames of `runs` (spans of one grid, ascending) for a message:
// "frame 7", "frames 101-1000", "frames 5, 9-12 and 101-1000"; past ten
// spans the rest are counted.
std::string framesText(const std::vector<meshcache::FrameGrid>& runs);

// Collects the frames of `grid` for which `wanted(index)` holds into spans of
// consecutive grid frames.
std::vector<meshcache::FrameGrid> gridRuns(const meshcache::FrameGrid& grid,
                                           const std::function<bool(std::int64_t index)>& wanted);

// The help lines of the two options.
#define MCF_FRAME_SELECTION_HELP                                                                                       \
    "  --frames A-B   the frames, both included; A or B may be negative with\n"                                        \
    "                 a leading '-' each: -3-5 is -3 to 5, -5--3 is -5 to -3;\n"                                       \
    "                 A-BxN takes every Nth frame from A, and B\n"                                                     \
    "  --range A-B    the whole sequence a chunk of --frames belongs to, so\n"                                         \
    "                 that chunks written apart are recorded as one\n"

}  // namespace mcf
