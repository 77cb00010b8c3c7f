// mcf to-mdd: a cached sequence as one MDD file, the point cache that many
// packages read and write.
#include <memory>

#include "cli/output_guard.h"
#include "cli/subcommands.h"
#include "formats/frame_rate.h"
#include "formats/point_export.h"
#include "meshcache/mdd.h"

namespace mcf {

namespace {

// Exports cached points to a single MDD file by pairing an MDD encoder with the shared point
// export. run() deals only with the frame rate itself; the prefix, the frame options and the
// output path travel on in the arguments to runPointExport, whose status becomes the exit status.
const char kHelp[] =
    "Usage: mcf to-mdd PREFIX [--frames A-B] [--step S] [--every-frame] [--fps R]\n"
    "                  -o OUT.mdd\n"
    "Writes the points of the cache files PREFIX.F.mcf, for F = A, A+S, ... up\n"
    "to B, as one MDD file: big-endian, one frame per file, timed F / R\n"
    "seconds, points as 32-bit floats. Every file must hold as many points as\n"
    "the first. Topology and UVs are not part of MDD; keep one cache file for\n"
    "them (see 'mcf from-mdd --topology').\n"
    "\n"
    "  --frames A-B   the frames, both included; either may be negative (-3-5)\n"
    "                 (default: from the first to the last frame on disk)\n"
    "  --step S       store every S-th frame (default 1; without --frames, the\n"
    "                 step the frames on disk were stored at)\n"
    "  --every-frame  write every frame from A to B, each as the playback node\n"
    "                 plays the cache stored every S frames (blended between\n"
    "                 the stored frames around it)\n"
    "  --fps R        frames per second, which turns frame numbers into the\n"
    "                 times MDD stores (default 24)\n"
    "  -o, --output   the MDD file to write; it appears whole or not at all\n" MCF_OUTPUT_OPTIONS_HELP "\n"
    "Blender's Mesh Cache modifier, its Time Mode on Frames, plays the file's\n"
    "frames one per scene frame from scene frame 0 whatever their times: set\n"
    "Frame Start to A / S and Frame Scale to 1 / S (A = 1, S = 1: Frame Start\n"
    "1), or write every frame with --every-frame. A cache made Y up, as\n"
    "Maya's, reads right with Forward Axis +Z and Up Axis -Y.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file is missing, broken or holds\n"
    "another point count (or the first holds no points, which MDD cannot carry\n"
    "back), or the output cannot be written, 2 on wrong usage.\n";

int run(const Arguments& args)
{
    double fps = kDefaultFramesPerSecond;
    // The rate has to be settled before the encoder is made, because it turns frame numbers into
    // stored times: at 24 frames per second, frame 12 is timed 0.5 seconds. A nonzero status ends
    // the run before any frame is exported.
    if (int status = readFrameRate("to-mdd", args, fps))
        return status;
    // Owned here and only lent to the export by reference, so it has to live until runPointExport
    // returns.
    const std::unique_ptr<meshcache::PointSequenceEncoder> encoder = meshcache::makeMddEncoder(fps);
    // The output kind and the encoder are passed separately and nothing here ties them together;
    // they must name the same format.
    return runPointExport("to-mdd", args, OutputKind::Mdd, *encoder);
}

}  // namespace

// The --fps option belongs to this table because MDD stores times in seconds. --every-frame is a
// plain switch, the other options take a value.
Subcommand toMddSubcommand()
{
    return Subcommand{"to-mdd", "write a cached sequence's points as an MDD file", kHelp,
                      withOutputOptions({{"frames", 0, true},
                                         {"step", 0, true},
                                         {"every-frame", 0, false},
                                         {"fps", 0, true},
                                         {"output", 'o', true}}),
                      run};
}

}  // namespace mcf
