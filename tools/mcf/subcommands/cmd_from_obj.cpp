// mcf from-obj: OBJ files to mesh cache files, one or a numbered sequence.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "cli/cache_output.h"
#include "cli/diagnostics.h"
#include "meshcache/atomic_file.h"
#include "meshcache/cache_frame.h"
#include "sequences/frame_selection.h"
#include "sequences/sequence_options.h"
#include "cli/subcommands.h"
#include "formats/obj_input.h"

namespace mcf {

namespace {

// Converts OBJ files to cache files, either one file or each frame of a numbered sequence. run()
// settles how many threads a single read may use and hands convert() as a callback to
// runFileConversion, which takes care of the operands and frames. convert() does one file from
// start to end: it parses the OBJ into a frame, then writes that frame atomically. Failures travel
// back through a FrameFailure, so convert() prints nothing itself.
const char kHelp[] =
    "Usage: mcf from-obj IN.obj OUT.mcf\n"
    "       mcf from-obj 'seq/name.####.obj' [--frames A-B[xN]] -o PREFIX [-j N]\n"
    "                [--range C-D] [--resume] [--partial]\n"
    "Converts Wavefront OBJ files (v, vt, and faces of v, v/vt, v//vn or\n"
    "v/vt/vn corners) into mesh cache files, byte for byte as the obj2mcf\n"
    "command does.\n"
    "\n"
    "With a frame placeholder in IN, converts a sequence: each frame F of the\n"
    "inclusive range A-B reads IN with F in place of the placeholder and writes\n"
    "PREFIX.F.mcf, the name the playback node reads. A placeholder is a run of\n"
    "'#' (F padded with zeros to the run's length) or printf's %d or %0Nd.\n"
    "Frames run on several cores; on a terminal a progress bar shows the\n"
    "frames done and failed and, on long runs, the time left.\n"
    "A single large OBJ (above 8 MiB) is read on all cores (at most --jobs).\n"
    "\n"
    "Without --frames, the frames whose files are on disk (named exactly as\n"
    "the placeholder writes them, gaps skipped). With --frames, every input\n"
    "of the range must be there before anything is written. The sequence is\n"
    "sealed with a record, PREFIX.mcfseq (PREFIX.A-B.mcfseq for a chunk of\n"
    "--range), written unsealed before the first frame and sealed after the\n"
    "last: 'mcf validate PREFIX' checks the frames against it.\n"
    "\n" MCF_FRAME_SELECTION_HELP MCF_SEQUENCE_OPTIONS_HELP
    "  -o, --output   the output file, or the prefix for a sequence\n" MCF_JOBS_HELP MCF_OUTPUT_OPTIONS_HELP "\n"
    "The objects of an OBJ (o lines) become one mesh, with a note naming them.\n"
    "Lines and points (l and p statements) are ignored with a warning, once\n"
    "per file; points that no face uses stay in the cache, and are counted\n"
    "in a note, as some importers (Blender's) drop them and the point counts\n"
    "then differ.\n"
    "An OBJ that cannot be read is reported as FILE:LINE: reason, one read in a\n"
    "way its writer may not have meant (a '\\' joining a statement's line to the\n"
    "one before, UV ids in a file of no vt line) is warned of the same way.\n"
    "Each output appears whole or not at all.\n"
    "Exit status: 0 when every file was converted, 1 otherwise, 2 on wrong usage.\n";

// `threads`: for reading one large file; a sequence runs one frame per core instead.
bool convert(const std::string& input, const std::string& output, unsigned threads, FrameFailure& failure)
{
    // One frame per worker, kept: the frames of a sequence reuse its memory
    // rather than fault in fresh pages for every file.
    thread_local meshcache::CacheFrame frame;
    // On failure nothing is written: the output is not touched until the whole OBJ has been
    // parsed, and failure is passed to the reader to fill in.
    if (!readObjFile(input, threads, frame, failure))
        return false;
    // The callback writes the content to the stream it is given, and the finished file appears
    // under its name only if that succeeds. An interrupted or failed write thus leaves no
    // half-written cache for the playback node to pick up.
    const meshcache::FileWriteStatus written =
        meshcache::writeFileAtomically(output, [&](std::FILE* out, std::string& writeError) {
            // The variant is fixed to Mesh, so an OBJ is never turned into a file of control
            // vertices only.
            return writeCacheVariant(out, frame, CacheVariant::Mesh, writeError);
        });
    if (!written) {
        // Names the output, as the input was read without trouble by this point; a read failure is
        // described by readObjFile instead.
        failure.file = output;
        failure.message = meshcache::describe(written);
    }
    return written.ok();
}

int run(const Arguments& args)
{
    // Stays 1 when --frames is given: the frames themselves then run in parallel, and more threads
    // inside each read would compete with them for the same cores.
    unsigned threads = 1;
    if (args.value("frames") == nullptr) {
        // One file: its reading may use the cores (at most --jobs of them;
        // a wrong --jobs is reported below).
        threads = std::max(1u, std::thread::hardware_concurrency());
        std::int32_t jobs = 0;
        // --jobs can only lower the count: on 8 cores, 4 gives 4 threads and 32 still gives 8. The
        // jobs >= 1 test also keeps a negative number from turning into a huge unsigned one in the
        // cast.
        if (const std::string* text = args.value("jobs"); text != nullptr && parseInt32(*text, jobs) && jobs >= 1) {
            threads = std::min(threads, static_cast<unsigned>(jobs));
        }
    }
    // Gives the shared driver what is special to this command: the frame placeholder belongs in
    // the input name, inputs end in .obj, and outputs are cache files.
    return runFileConversion("from-obj", args, "IN", PlaceholderSide::Input,
                             ConversionFormats{OutputKind::Cache, ".obj"},
                             [threads](const std::string& input, const std::string& output, FrameFailure& failure) {
                                 // threads is captured by value, so the callback holds its own
                                 // copy and can run on worker threads without sharing a local of
                                 // run().
                                 return convert(input, output, threads, failure);
                             });
}

}  // namespace

Subcommand fromObjSubcommand()
{
    // Only output and jobs are named here; the two wrappers add the options shared with other
    // commands. A short letter lets -o and -j stand for the long names, and run() asks for the
    // long ones.
    return Subcommand{"from-obj", "convert an OBJ file, or a numbered sequence of them, to cache files", kHelp,
                      withOutputOptions(withSequenceOptions({{"output", 'o', true}, {"jobs", 'j', true}}, true)), run};
}

}  // namespace mcf
