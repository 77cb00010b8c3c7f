// --fps R of the subcommands that turn frame numbers into times and back:
// point caches such as MDD store seconds and no frame rate.
#pragma once

#include "cli/args.h"

namespace mcf {

constexpr double kDefaultFramesPerSecond = 24.0;

// Reads --fps (a positive decimal, at most 100000; kDefaultFramesPerSecond
// when not given) into `fps`. Returns kExitOk or the usage error already
// reported.
int readFrameRate(const char* subcommand, const Arguments& args, double& fps);

}  // namespace mcf
