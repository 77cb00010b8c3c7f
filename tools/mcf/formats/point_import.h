// A point-sequence file (PC2 and formats like it) written as cache frames,
// the topology and UVs taken from one cache file: one walk over the samples
// for every format, in steps a subcommand may also take one by one. The
// bytes are the decoder's (cache/, <meshcache/point_sequence.h>).
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "cli/args.h"
#include "cli/cache_inspect.h"
#include "meshcache/point_sequence.h"

namespace mcf {

// IN --topology FILE.mcf -o PREFIX, as read.
struct PointImportRequest {
    std::string input;
    std::string topology;
    std::string prefix;
};

// Argument reading: `inputExtension` (".pc2") is what IN should end in, so
// that swapped arguments are said to be. Returns kExitOk or the usage error
// already reported.
int readPointImportRequest(const char* subcommand, const Arguments& args, const char* inputExtension,
                           const meshcache::PointSequenceDecoder& decoder, PointImportRequest& request);

// Planning, once `in` is open: the topology read whole, the file's header
// through the decoder, and the two held to one point count. Returns kExitOk
// or the failure already reported.
int planPointImport(const PointImportRequest& request, std::FILE* in, meshcache::PointSequenceDecoder& decoder,
                    CacheFileReport& topology, meshcache::PointSequenceContents& contents);

// I/O: each sample's points with the topology, as PREFIX.F.mcf through the
// atomic writer, but for the samples `keep` (when set) says are already
// written (their points are read past). Returns kExitOk or the failure
// already reported.
int writeImportedFrames(const PointImportRequest& request, std::FILE* in, meshcache::PointSequenceDecoder& decoder,
                        CacheFileReport& topology, const meshcache::PointSequenceContents& contents,
                        const std::function<bool(std::size_t sample)>& keep = nullptr);

// All of it, with the output checks before the first frame is written, the
// sequence's record (sealed after the last frame; --resume keeps the frames
// that match it), and the report line.
int runPointImport(const char* subcommand, const Arguments& args, const char* inputExtension,
                   meshcache::PointSequenceDecoder& decoder);

}  // namespace mcf
