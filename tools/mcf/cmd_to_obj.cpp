// mcf to-obj: mesh cache files to OBJ files, one or a sequence.
#include <cstdio>

#include "atomic_output.h"
#include "cache_inspect.h"
#include "diagnostics.h"
#include "frame_pattern.h"
#include "meshcache/file_names.h"
#include "obj_writer.h"
#include "sequence_options.h"
#include "subcommands.h"

namespace mcf {

namespace {

const char kHelp[] =
    "Usage: mcf to-obj FILE.mcf OUT.obj\n"
    "       mcf to-obj PREFIX --frames A-B -o 'out/name.####.obj' [--jobs N]\n"
    "Writes mesh cache files as Wavefront OBJ: the points as v lines, the UVs\n"
    "as vt lines where the file stores UVs, and one f line per polygon, with\n"
    "v/vt corners where all of the polygon's UV ids name stored UVs. A\n"
    "NURBS-variant file gives its control vertices as v lines only.\n"
    "\n"
    "With --frames, converts the sequence PREFIX.F.mcf (the names the\n"
    "playback node reads) for each frame F of A-B; the output then needs a\n"
    "frame placeholder: a run of '#' or printf's %d or %0Nd.\n"
    "\n"
    "  --frames A-B   the frames, both included; either may be negative (-3-5)\n"
    "  -o, --output   the output file, or the output pattern for a sequence\n"
    "  --jobs N       at most N frames at a time (default: one per core)\n"
    "\n"
    "A file that fails 'mcf validate' is not converted. Each output appears\n"
    "whole or not at all.\n"
    "Exit status: 0 when every file was converted, 1 otherwise, 2 on wrong usage.\n";

// Converts one file, for the single and the sequence form alike. The input is inspected in full
// before the output is touched, so an invalid cache leaves an existing output as it was. On false,
// `failure` names the file to blame: the input when inspection found a problem, the output when
// writing failed. Nothing is printed here, since in a sequence several frames may be converting at
// once.
bool convert(const std::string& input, const std::string& output, FrameFailure& failure) {
    const CacheFileReport report = inspectCacheFile(input);
    if (!report.valid()) {
        failure.file = input;
        failure.message = firstProblem(report);
        return false;
    }
    std::string error;
    const bool written = writeFileAtomically(
        output,
        [&](std::FILE* out, std::string& writeError) { return writeObj(out, report.frame, report.variant, writeError); },
        error);
    if (!written) {
        failure.file = output;
        failure.message = error;
    }
    return written;
}

int run(const Arguments& args) {
    const auto& words = args.positionals();
    const std::string* outputOption = args.value("output");
    // These three checks leave two possibilities: one word together with -o, or two words without
    // it. That is why words[1] can be read below whenever the option is absent.
    if (words.empty() || words.size() > 2) return reportUsage("to-obj", "expects FILE and OUT");
    if (words.size() == 2 && outputOption != nullptr) return reportUsage("to-obj", "OUT given twice (and -o)");
    if (words.size() == 1 && outputOption == nullptr) return reportUsage("to-obj", "no output given");
    const std::string& output = outputOption != nullptr ? *outputOption : words[1];
    const std::string& input = words[0];

    FrameRange range;
    bool sequence = false;
    // The option readers report their own errors and return the exit code; kExitOk is zero, so any
    // other value ends the run here.
    if (int status = readFrameRange("to-obj", args, false, range, sequence)) return status;
    unsigned threads = 0;
    // Read before the two forms part, so a --jobs value that is refused stops a single conversion
    // too.
    if (int status = readJobCount("to-obj", args, threads)) return status;

    if (!sequence) {
        FrameFailure failure;
        return convert(input, output, failure) ? kExitOk : reportFailure(failure.file, failure.message);
    }
    FramePattern pattern;
    std::string error;
    // The pattern is parsed only for a sequence, so a single output needs no placeholder. A bad
    // pattern is a usage error, found before the first frame is converted.
    if (!FramePattern::parse(output, pattern, error)) return reportUsage("to-obj", error);
    const auto failures = runOverFrames(
        range,
        [&](std::int32_t frame, FrameFailure& failure) {
            // Input and output names are both built from the same frame number. The callback holds
            // `input` and `pattern` by reference, so both have to live until runOverFrames
            // returns.
            return convert(meshcache::frameFileName(input, frame), pattern.expand(frame), failure);
        },
        threads);
    // Failures are collected and reported together after the run, not from the callback, so one
    // bad frame is no reason for a message in the midst of the others' work.
    return reportFrameFailures(failures);
}

}  // namespace

Subcommand toObjSubcommand() {
    return Subcommand{"to-obj",
                      "convert a cache file, or a sequence of them, to OBJ",
                      kHelp,
                      {{"frames", 0, true}, {"output", 'o', true}, {"jobs", 0, true}},
                      run};
}

}  // namespace mcf
