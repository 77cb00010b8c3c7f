// mcf from-pc2: a Point Cache 2 file back to a cached sequence, its topology
// and UVs taken from one cache file or OBJ file.
#include <memory>

#include "cli/output_guard.h"
#include "cli/subcommands.h"
#include "formats/point_import.h"
#include "meshcache/pc2.h"

namespace mcf {

namespace {

// Rebuilds a numbered cache sequence from a Point Cache 2 file. It only chooses the decoder and
// the file extension; runPointImport does the import, as it does for from-mdd.
const char kHelp[] = "Usage: mcf from-pc2 IN.pc2 --topology FILE.mcf|FILE.obj -o PREFIX\n"
                     "Writes one mesh cache file per sample of a Point Cache 2 file: the\n"
                     "polygons, vertex ids, UV ids and UVs of FILE with the sample's points.\n"
                     "Sample i goes to PREFIX.F.mcf with F = start + i * rate from the PC2\n"
                     "header, which must come out as whole frames. The PC2 file must hold as\n"
                     "many points as FILE, and exactly the bytes its header announces.\n"
                     "\n"
                     "  --topology FILE       the cache file, or an OBJ file read as from-obj\n"
                     "                        reads it (an exported frame of the mesh), that\n"
                     "                        gives the topology and UVs\n"
                     "  -o, --output PREFIX   the prefix of the frame files\n"
                     "  --resume              keep the frames that match the sequence's record\n"
                     "                        (PREFIX.mcfseq, written with the frames) or pass\n"
                     "                        validation, write the rest\n" MCF_OUTPUT_OPTIONS_HELP "\n"
                     "Exit status: 0 on success, 1 when the PC2 file is broken or does not fit\n"
                     "the topology, or a file cannot be written, 2 on wrong usage.\n";

// Makes no checks of its own, so wrong usage comes back as the status of runPointImport.
int run(const Arguments& args)
{
    // Takes no timing, unlike the MDD decoder: the PC2 header holds a start and a rate, so a start
    // of 10 and a rate of 2 put sample 3 at frame 10 + 3 * 2 = 16. The pointer owns the decoder
    // until the import returns.
    const std::unique_ptr<meshcache::PointSequenceDecoder> decoder = meshcache::makePc2Decoder();
    return runPointImport("from-pc2", args, ".pc2", *decoder);
}

}  // namespace

Subcommand fromPc2Subcommand()
{
    // There are no fps or start options for the same reason. The topology is still needed from
    // another file, since a point cache stores positions without polygons or UVs.
    return Subcommand{"from-pc2", "write a Point Cache 2 file as cache files, with the topology of one", kHelp,
                      withOutputOptions({{"topology", 0, true}, {"output", 'o', true}, {"resume", 0, false}}), run};
}

}  // namespace mcf
