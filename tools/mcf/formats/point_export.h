// A cache's frames written as one point-sequence file (PC2 and formats like
// it): one walk over the frames for every format, in four steps a
// subcommand may also take one by one. The bytes are the encoder's
// (cache/, <meshcache/point_sequence.h>).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/output_guard.h"
#include "meshcache/cache_frame.h"
#include "meshcache/point_sequence.h"

namespace mcf {

// PREFIX [--frames A-B] [--step S] -o OUT, as read.
struct PointExportRequest {
    std::string prefix;
    std::string output;
    FrameRange range;                  // given, or from the first to the last frame on disk
    std::vector<std::int32_t> stored;  // the frames on disk when --frames was not given
    std::int32_t step = 1;
    bool stepGiven = false;
    // --every-frame: every frame of the range, as the node plays the cache
    // stored every `step` frames (or at the step on disk).
    bool everyFrame = false;
};

// Argument reading. Returns kExitOk or the usage or listing error already
// reported.
int readPointExportRequest(const char* subcommand, const Arguments& args, PointExportRequest& request);

// Planning: the frames to write. Without --step, the step the frames on
// disk were stored at, refused when their last is off it (samples are
// evenly spaced); the encoder must accept the grid. Returns kExitOk or the
// error already reported.
int planPointExport(const char* subcommand, const PointExportRequest& request,
                    const meshcache::PointSequenceEncoder& encoder, meshcache::SampleGrid& grid);

// The points of one frame of the grid; false with the file that failed and
// why. Every sample must hold as many points as the first.
using SampleReader = std::function<bool(std::int32_t frame, std::vector<meshcache::CachePoint>& points,
                                        std::string& file, std::string& error)>;

// Reads PREFIX.F.mcf for frame F.
SampleReader frameFileReader(const std::string& prefix);

// Frame F as the playback node plays the cache PREFIX with minFrame
// `minFrame`, maxFrame `maxFrame` and frameStep `frameStep`, through the
// node's own playback sequence (<meshcache/playback.h>): blended between the
// stored frames around it. Where the node would play a frame unblended (its
// second sample missing, broken or of another point count) this fails,
// naming the file: a handed-over cache should not hide that.
SampleReader playedFrameReader(const std::string& prefix, std::int32_t minFrame, std::int32_t maxFrame,
                               std::int32_t frameStep);

// Planning for --every-frame: every frame of the range, one sample each,
// and the frameStep the node plays the stored frames with (--step, or the
// step on disk). Returns kExitOk or the error already reported.
int planEveryFrameExport(const char* subcommand, const PointExportRequest& request,
                         const meshcache::PointSequenceEncoder& encoder, meshcache::SampleGrid& grid,
                         std::int32_t& frameStep);

struct PointExportOutcome {
    bool written = false;
    std::size_t pointCount = 0;
    std::string file;  // what failed: an input, or the output
    std::string error;
};

// I/O: the first sample fixes the point count, which the encoder must
// accept; then the whole file through the atomic writer.
PointExportOutcome writePointSequence(const std::string& output, const meshcache::SampleGrid& grid,
                                      const SampleReader& read, meshcache::PointSequenceEncoder& encoder);

// Report: the outcome's line on standard output, or its failure. Returns the
// exit status.
int reportPointExport(const std::string& output, const meshcache::SampleGrid& grid, const PointExportOutcome& outcome);

// All four, with the output checks between planning and writing: outputs of
// `kind`, and an OUT ending in ".mcf" refused.
int runPointExport(const char* subcommand, const Arguments& args, OutputKind kind,
                   meshcache::PointSequenceEncoder& encoder);

}  // namespace mcf
