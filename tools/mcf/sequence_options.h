// What the sequence-converting subcommands share: reading --frames and
// --jobs, and printing the failures of a run over frames.
#pragma once

#include <string>
#include <vector>

#include "args.h"
#include "frame_jobs.h"

namespace mcf {

// Reads --frames (required when `required`) into `range`; `given` tells
// whether it was there. Returns kExitOk or the usage error already reported.
int readFrameRange(const char* subcommand, const Arguments& args, bool required, FrameRange& range, bool& given);

// Reads --jobs N (1 to 1024, default 0: one per core) into `threads`.
int readJobCount(const char* subcommand, const Arguments& args, unsigned& threads);

// Reports each failure; kExitOk when there are none, else kExitFailed.
int reportFrameFailures(const std::vector<FrameFailure>& failures);

}  // namespace mcf
