// mcf to-obj: mesh cache files to OBJ files, one or a sequence.
#include <cstdio>

#include "cli/cache_inspect.h"
#include "meshcache/atomic_file.h"
#include "formats/obj_writer.h"
#include "sequences/sequence_options.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

// Converts cache files to OBJ, one file or a numbered sequence. run() reads the OBJ options and
// passes a callback to runFileConversion, which works out the input and output names from the
// arguments. The callback leads to convert(), which checks and loads one input, writes one output
// and, on failure, says through FrameFailure which file was at fault.
const char kHelp[] = "Usage: mcf to-obj FILE.mcf OUT.obj [--normals]\n"
                     "       mcf to-obj PREFIX --frames A-B -o 'out/name.####.obj' [-j N]\n"
                     "Writes mesh cache files as Wavefront OBJ: the points as v lines, the UVs\n"
                     "as vt lines where the file stores UVs, and one f line per polygon, with\n"
                     "v/vt corners where all of the polygon's UV ids name stored UVs. The faces\n"
                     "are smoothed (s 1), so a smooth mesh does not come back faceted. Points\n"
                     "no polygon uses are kept as 'l N N' lines: other packages' importers\n"
                     "drop a point that only a 'p' line names. A NURBS-variant file gives its\n"
                     "control vertices as v lines only.\n"
                     "\n"
                     "With --frames, converts the sequence PREFIX.F.mcf (the names the\n"
                     "playback node reads) for each frame F of A-B; the output then needs a\n"
                     "frame placeholder: a run of '#' or printf's %d or %0Nd.\n"
                     "\n"
                     "  --frames A-B   the frames, both included; either may be negative (-3-5);\n"
                     "                 A-BxN takes every Nth frame from A, and B\n"
                     "  --partial      write the frames that are there even when others are\n"
                     "                 not (refused otherwise, before anything is written)\n"
                     "  -o, --output   the output file, or the output pattern for a sequence\n"
                     "  --normals      also write one vn line per point, the area-weighted\n"
                     "                 normal of the polygons around it, for importers that\n"
                     "                 ignore smoothing groups\n" MCF_JOBS_HELP MCF_OUTPUT_OPTIONS_HELP "\n"
                     "A file that fails 'mcf validate' is not converted. Each output appears\n"
                     "whole or not at all.\n"
                     "Exit status: 0 when every file was converted, 1 otherwise, 2 on wrong usage.\n";

// Handles one input and output pair. On false, `failure` names the input when its content was
// refused and the output when writing failed; on true it is left untouched. It touches no state
// outside its arguments.
bool convert(const std::string& input, const std::string& output, const ObjWriteOptions& options, FrameFailure& failure)
{
    const CacheFileReport report = inspectCacheFile(input);
    // Refused before the output is opened, so a broken input leaves an OUT file from an earlier
    // run as it was. Only the first problem is passed on, as a failure holds one message.
    if (!report.valid()) {
        failure.file = input;
        failure.message = firstProblem(report);
        return false;
    }
    const meshcache::FileWriteStatus written =
        meshcache::writeFileAtomically(output, [&](std::FILE* out, std::string& writeError) {
            // Writes the frame that inspection already loaded into the report, so the input is not
            // read a second time and what was checked is what gets written.
            return writeObj(out, report.frame, report.variant, options, writeError);
        });
    // The message comes from the write status, which also covers what writeObj put into
    // writeError.
    if (!written) {
        failure.file = output;
        failure.message = meshcache::describe(written);
    }
    return written.ok();
}

int run(const Arguments& args)
{
    // Worked out once, so all frames of a sequence are written with the same settings.
    ObjWriteOptions options;
    options.normals = args.has("normals");
    // PlaceholderSide::Output says the frame placeholder belongs in the output name; a sequence's
    // input is given as a prefix instead. The callback keeps its own copy of the options and so
    // does not depend on this function's local variable.
    return runFileConversion("to-obj", args, "FILE", PlaceholderSide::Output,
                             ConversionFormats{OutputKind::Obj, ".mcf"},
                             [options](const std::string& input, const std::string& output, FrameFailure& failure) {
                                 return convert(input, output, options, failure);
                             });
}

}  // namespace

// The table lists the options named by this command; --frames and --partial, which the help also
// describes, come from withSequenceOptions. --normals takes no value and is read by run() with
// has().
Subcommand toObjSubcommand()
{
    return Subcommand{"to-obj", "convert a cache file, or a sequence of them, to OBJ", kHelp,
                      withOutputOptions(withSequenceOptions(
                          {{"output", 'o', true}, {"jobs", 'j', true}, {"normals", 0, false}}, false)),
                      run};
}

}  // namespace mcf
