// mcf to-pc2: a cached sequence as one Point Cache 2 file, the format other
// packages' mesh cache readers take.
#include <memory>

#include "cli/output_guard.h"
#include "cli/subcommands.h"
#include "formats/point_export.h"
#include "meshcache/pc2.h"

namespace mcf {

namespace {

// Exports cached points to a single Point Cache 2 file by pairing a PC2 encoder with the shared
// point export. run() reads no options itself: the prefix, frame range, step and output path are
// taken from the arguments by runPointExport, whose status becomes the exit status.
const char kHelp[] =
    "Usage: mcf to-pc2 PREFIX [--frames A-B] [--step S] [--every-frame] -o OUT.pc2\n"
    "Writes the points of the cache files PREFIX.F.mcf, for F = A, A+S, ... up\n"
    "to B, as one Point Cache 2 file: start frame A, sampling rate S frames per\n"
    "sample, one sample per file, points as 32-bit floats. Every file must hold\n"
    "as many points as the first. Topology and UVs are not part of PC2; keep\n"
    "one cache file for them (see 'mcf from-pc2 --topology').\n"
    "\n"
    "  --frames A-B   the frames, both included; either may be negative (-3-5)\n"
    "                 (default: from the first to the last frame on disk)\n"
    "  --step S       store every S-th frame (default 1; without --frames, the\n"
    "                 step the frames on disk were stored at, refused when\n"
    "                 their last frame is off that step, as PC2 samples are\n"
    "                 evenly spaced)\n"
    "  --every-frame  write every frame from A to B, each as the playback node\n"
    "                 plays the cache stored every S frames (blended between\n"
    "                 the stored frames around it), one sample per frame\n"
    "  -o, --output   the PC2 file to write; it appears whole or not at all\n" MCF_OUTPUT_OPTIONS_HELP "\n"
    "Blender's Mesh Cache modifier ignores the header's start and rate: at a\n"
    "scene frame it plays sample (scene frame * Frame Scale - Frame Start),\n"
    "counted from 0, and blends between samples itself. For a file starting at\n"
    "frame A every S frames, set Frame Start to A / S and Frame Scale to\n"
    "1 / S (frames 1, 2, ...: Frame Start 1, Frame Scale 1; every 4th from 1:\n"
    "both 0.25). With --every-frame, Frame Start is A and Frame Scale 1, and\n"
    "the frames between stored ones are the node's blend. A cache made Y up,\n"
    "as Maya's, reads right with Forward Axis +Z and Up Axis -Y.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file is missing, broken or holds\n"
    "another point count (or the first holds no points, which PC2 cannot carry\n"
    "back), or the output cannot be written, 2 on wrong usage.\n";

int run(const Arguments& args)
{
    // Made without a frame rate, because PC2 places its samples by start frame and sampling rate,
    // counted in frames. Frames 1, 5 and 9 become three samples with start 1 and rate 4. The
    // encoder is owned here and must outlive the export call, which only borrows it.
    const std::unique_ptr<meshcache::PointSequenceEncoder> encoder = meshcache::makePc2Encoder();
    // The output kind and the encoder must name the same format; they are separate arguments and
    // nothing here compares them.
    return runPointExport("to-pc2", args, OutputKind::Pc2, *encoder);
}

}  // namespace

// There is no --fps in this table, as no time in seconds is stored. An option added here also
// needs its line in kHelp, which is kept by hand.
Subcommand toPc2Subcommand()
{
    return Subcommand{
        "to-pc2", "write a cached sequence's points as a Point Cache 2 file", kHelp,
        withOutputOptions({{"frames", 0, true}, {"step", 0, true}, {"every-frame", 0, false}, {"output", 'o', true}}),
        run};
}

}  // namespace mcf
