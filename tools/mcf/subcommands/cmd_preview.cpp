// mcf preview: a contact sheet of a few frames of a cache, as a PNG.
#include <cstdio>

#include "cli/cache_inspect.h"
#include "preview/cairo_library.h"
#include "cli/diagnostics.h"
#include "meshcache/atomic_file.h"
#include "meshcache/file_names.h"
#include "cli/output_guard.h"
#include "preview/point_bounds.h"
#include "preview/preview_render.h"
#include "sequences/sequence_options.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

// The limits and defaults quoted here are repeated as plain numbers in run, so a change to one
// needs the same change in the other.
const char kHelp[] = "Usage: mcf preview PREFIX [--frames A-B] -o OUT.png [--count N] [--columns C]\n"
                     "                   [--size PX] [--shaded]\n"
                     "Draws a contact sheet: a grid of small renders of N frames spread evenly\n"
                     "over A-B (both ends included) of the cache PREFIX (files PREFIX.F.mcf),\n"
                     "each seen from the front right and above, orthographic, with one scale\n"
                     "for all so that motion shows, and labelled with its frame number.\n"
                     "NURBS-variant files show their control vertices as dots. Points with a NaN\n"
                     "or infinite coordinate are left out (with a warning that counts them).\n"
                     "\n"
                     "  --frames A-B   the range; either end may be negative (-3-5); by default\n"
                     "                 the frames found on disk, spread over those that are there\n"
                     "  -o, --output   the PNG to write; it appears whole or not at all\n"
                     "  --count N      how many frames to draw, 1 to 64 (default 8)\n"
                     "  --columns C    thumbnails per row, 1 to 16 (default 4)\n"
                     "  --size PX      thumbnail width and height, 32 to 1024 (default 240)\n"
                     "  --shaded       flat-shaded polygons instead of wireframe edges\n" MCF_OUTPUT_OPTIONS_HELP "\n"
                     "Exit status: 0 on success, 1 when a chosen frame's file is missing or\n"
                     "broken, memory runs out (\"out of memory\") or the PNG cannot be written,\n"
                     "2 on wrong usage.\n";

// Leaves the value alone when the option is absent, so the caller's initial value is the default.
// After a failure the value may hold the rejected number: 65 for --count parses well and only then
// fails against 64. The caller must therefore return on any status but kExitOk.
int readBounded(const Arguments& args, const char* name, std::int32_t low, std::int32_t high, std::int32_t& value)
{
    const std::string* text = args.value(name);
    if (text == nullptr)
        return kExitOk;
    if (!parseInt32(*text, value) || value < low || value > high) {
        return reportUsage("preview", std::string("--") + name + " expects a number from " + std::to_string(low) +
                                          " to " + std::to_string(high) + ", not '" + *text + "'");
    }
    return kExitOk;
}

// Settles options and the output path before it reads any frame, and has the whole PNG in memory
// before it touches the output. A failure on the way therefore leaves an existing picture as it
// was.
int run(const Arguments& args)
{
    if (args.positionals().size() != 1)
        return reportUsage("preview", "expects exactly one PREFIX");
    const std::string* output = args.value("output");
    if (output == nullptr)
        return reportUsage("preview", "-o OUT.png is required");
    std::int32_t count = 8, columns = 4, size = 240;
    // This pattern relies on kExitOk being zero: any other status is true and ends the command.
    if (int status = readBounded(args, "count", 1, 64, count))
        return status;
    if (int status = readBounded(args, "columns", 1, 16, columns))
        return status;
    if (int status = readBounded(args, "size", 32, 1024, size))
        return status;

    const std::string& prefix = args.positionals().front();
    FrameRange range;
    std::vector<std::int32_t> stored;
    if (int status = readFramesOrStored("preview", args, prefix, range, stored))
        return status;
    // Holds for a range given by hand. A frame missing from it is not skipped but fails later,
    // when its file is inspected.
    std::vector<std::int32_t> chosen = spreadFrames(range.first, range.last, count);
    if (!stored.empty()) {
        // Spread over the frames that are there, so a gap is never drawn.
        chosen = spreadFrames(0, static_cast<std::int32_t>(stored.size() - 1), count);
        // So far these are positions in the stored list, and this turns them into frame numbers.
        // With 0, 1, 2 and 10 stored and --count 2, positions 0 and 3 become frames 0 and 10.
        for (std::int32_t& index : chosen)
            index = stored[static_cast<std::size_t>(index)];
    }
    OutputGuard guard("preview", OutputKind::Png, args);
    if (int status = guard.checkOutputWord(*output, ".mcf"))
        return status;
    // The inputs have to be registered before checkOutput runs, so that it can compare the output
    // with them.
    for (std::int32_t frame : chosen)
        guard.addInput(meshcache::frameFileName(prefix, frame));
    if (int status = guard.checkOutput(*output))
        return status;
    // Owns the meshes until the sheet is drawn; the preview frames below only point into it.
    std::vector<CacheFileReport> reports;
    for (std::int32_t frame : chosen) {
        CacheFileReport report = inspectCacheFile(meshcache::frameFileName(prefix, frame));
        // One bad frame ends the command, as a sheet with a hole would pass for a complete one.
        if (!report.valid())
            return reportFailure(report.path, firstProblem(report));
        // Points that aren't finite cost only a warning, because the scale and the drawing can do
        // without them.
        const std::uint64_t nonFinite = boundsOf(report.frame.points).nonFinitePoints;
        if (nonFinite > 0) {
            reportWarning(report.path, std::to_string(nonFinite) +
                                           " points are NaN or infinite: left out of the scale and the drawing");
        }
        reports.push_back(std::move(report));
    }
    // A separate loop, because it takes addresses inside the reports vector. Taken while that
    // vector was still growing, they could dangle after a reallocation. Position i fits both
    // vectors, as each chosen frame added exactly one report.
    std::vector<PreviewFrame> frames;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        frames.push_back(PreviewFrame{chosen[i], &reports[i].frame, reports[i].variant});
    }

    PreviewOptions options;
    options.columns = columns;
    options.thumbnailSize = size;
    options.shaded = args.has("shaded");
    std::vector<unsigned char> png;
    std::string error;
    // The order matters: rendering is tried only once the library is loaded. Whichever of the two
    // fails leaves its reason in the same string.
    if (!loadCairoLibrary(error) || !renderContactSheet(frames, options, png, error))
        return reportFailure(*output, error);
    const meshcache::FileWriteStatus written =
        meshcache::writeFileAtomically(*output, [&](std::FILE* out, std::string& writeError) {
            // With an item size of 1, fwrite returns the number of bytes written, so anything
            // below the full size is a failed write.
            if (std::fwrite(png.data(), 1, png.size(), out) == png.size())
                return true;
            writeError = "short write";
            return false;
        });
    return written ? kExitOk : reportFailure(*output, meshcache::describe(written));
}

}  // namespace

// Every name listed here is looked up by the same spelling in run, directly or through readBounded
// and readFramesOrStored.
Subcommand previewSubcommand()
{
    return Subcommand{"preview", "draw a PNG contact sheet of a few frames of a cache", kHelp,
                      withOutputOptions({{"frames", 0, true},
                                         {"output", 'o', true},
                                         {"count", 0, true},
                                         {"columns", 0, true},
                                         {"size", 0, true},
                                         {"shaded", 0, false}}),
                      run};
}

}  // namespace mcf
