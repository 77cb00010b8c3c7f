// mcf from-mdd: an MDD file back to a cached sequence, its topology and UVs
// taken from one cache file or OBJ file.
#include <memory>

#include "cli/diagnostics.h"
#include "cli/output_guard.h"
#include "cli/subcommands.h"
#include "formats/frame_rate.h"
#include "formats/point_import.h"
#include "meshcache/mdd.h"

namespace mcf {

namespace {

// Rebuilds a numbered cache sequence from an MDD file, whose frames are timed in seconds. run()
// gathers the timing options and makes a decoder from them; runPointImport, shared with from-pc2,
// gets that decoder and does the rest.
const char kHelp[] =
    "Usage: mcf from-mdd IN.mdd --topology FILE.mcf|FILE.obj -o PREFIX [--fps R]\n"
    "                   [--start F]\n"
    "Writes one mesh cache file per frame of an MDD file: the polygons, vertex\n"
    "ids, UV ids and UVs of the topology file with the frame's points. A frame\n"
    "timed T seconds goes to PREFIX.F.mcf with F = T * R, which must come out\n"
    "as a whole frame, each later than the one before. The MDD file must hold\n"
    "as many points as the topology, and exactly the bytes its counts announce.\n"
    "\n"
    "  --topology FILE      the cache file, or an OBJ file read as from-obj reads\n"
    "                       it, that gives the topology and UVs\n"
    "  --fps R              frames per second, which turns the stored times into\n"
    "                       frame numbers (default 24)\n"
    "  --start F            number the first frame F and each other by its\n"
    "                       distance from it; for files that time their first\n"
    "                       frame 0 s whatever frame it was (Blender's)\n"
    "  -o, --output PREFIX  the prefix of the frame files\n"
    "  --resume             keep the frames that match the sequence's record\n"
    "                       (PREFIX.mcfseq, written where the frames are\n"
    "                       evenly spaced) or pass validation, write the rest\n" MCF_OUTPUT_OPTIONS_HELP "\n"
    "Exit status: 0 on success, 1 when the MDD file is broken or does not fit\n"
    "the topology, or a file cannot be written, 2 on wrong usage.\n";

// The timing must be complete before the decoder is made from it, so both options are read and
// checked first.
int run(const Arguments& args)
{
    meshcache::MddTiming timing;
    // A status other than zero means the rate was refused, and it is passed on as the exit status.
    // On zero, timing.fps is ready for use.
    if (int status = readFrameRate("from-mdd", args, timing.fps))
        return status;
    if (const std::string* text = args.value("start")) {
        if (!parseInt32(*text, timing.start))
            return reportUsage("from-mdd", "--start expects a frame number, not '" + *text + "'");
        // A flag of its own is needed because every 32-bit number, 0 included, is a possible first
        // frame, so no value of start could stand for "not given". At 24 frames per second, a
        // frame timed 0.5 s after the first is number 12 if the first is 0, and 113 with --start
        // 101.
        timing.startGiven = true;
    }
    const std::unique_ptr<meshcache::PointSequenceDecoder> decoder = meshcache::makeMddDecoder(timing);
    // The decoder is lent by reference and stays owned here, so it lives until the import has
    // returned.
    return runPointImport("from-mdd", args, ".mdd", *decoder);
}

}  // namespace

Subcommand fromMddSubcommand()
{
    // fps and start are listed only here, not in from-pc2: an MDD file stores times, which need a
    // rate to become frame numbers.
    return Subcommand{
        "from-mdd", "write an MDD file as cache files, with the topology of one", kHelp,
        withOutputOptions(
            {{"topology", 0, true}, {"output", 'o', true}, {"fps", 0, true}, {"start", 0, true}, {"resume", 0, false}}),
        run};
}

}  // namespace mcf
