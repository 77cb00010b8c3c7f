// Reading one OBJ file as a mesh cache frame, the way from-obj does and
// every subcommand that takes an OBJ where a cache would do: the reader's
// warnings said, and notes on merged objects and on what a cache cannot
// hold (lines, points, points no face uses).
#pragma once

#include <string>

#include "cli/frame_jobs.h"
#include "meshcache/cache_frame.h"

namespace mcf {

// `threads`: at most this many for a large file (see the OBJ reader). False
// with `failure` (FILE:LINE and the reason) when the file cannot be read.
bool readObjFile(const std::string& path, unsigned threads, meshcache::CacheFrame& frame, FrameFailure& failure);

// Whether `path` names an OBJ file: by its extension, or by the text it
// starts with. Reads at most its first 4096 bytes.
bool isObjFile(const std::string& path);

}  // namespace mcf
