// mcf view: a page that plays a cache in the browser, either written whole
// into one HTML file or served from the sequence's folder on the loopback.
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cache_inspect.h"
#include "cli/diagnostics.h"
#include "meshcache/atomic_file.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"
#include "cli/output_guard.h"
#include "sequences/sequence_options.h"
#include "sequences/take_comparison.h"
#include "cli/subcommands.h"
#include "view/view_data.h"
#include "view/view_page.h"
#include "view/view_plan.h"
#include "view/view_server.h"

namespace mcf {

namespace {

// The defaults named here, 200 for --max-size and 8765 for --port, repeat the initial values in
// run(), so a change to one needs the other. The exit codes listed at the end are a promise to
// scripts: wrong arguments go through reportUsage, everything that fails later through
// reportFailure.
const char kHelp[] =
    "Usage: mcf view PREFIX [--frames A-B] [--step S] [--every N | --max-frames M]\n"
    "                [--max-size MB] -o VIEW.html\n"
    "       mcf view PREFIX [--frames A-B] [--step S] --serve [--port P]\n"
    "       mcf view PREFIX --compare OTHER [options] -o VIEW.html\n"
    "Makes a page that plays the cache PREFIX (files PREFIX.F.mcf) in a web\n"
    "browser: an orbiting camera framed on the whole sequence, play and pause,\n"
    "a frame slider, speed, loop, wireframe or shaded, and between stored\n"
    "frames the playback node's blend (or, switched, the stored frames alone).\n"
    "NURBS-variant files show their control vertices as points. The page opens\n"
    "at the frame its address names (VIEW.html#frame=12, paused there).\n"
    "\n"
    "The page is one file that needs nothing else, no network either: points\n"
    "as float32, a topology once while it does not change. With --serve the\n"
    "same page is served from 127.0.0.1 and reads each frame's file from disk\n"
    "when it is shown, so a sequence of any length plays; Ctrl-C stops it.\n"
    "\n"
    "  --frames A-B     the range to play, the node's minFrame and maxFrame\n"
    "                   (default: the first and last frame found on disk)\n"
    "  --step S         the node's frameStep (default: the step the frames\n"
    "                   found on disk were stored at, as 'mcf ls' shows it)\n"
    "  -o, --output     the page to write\n"
    "  --every N        keep every Nth stored frame: the page blends across\n"
    "                   them as the node would with frame step S times N\n"
    "  --max-frames M   keep at most M frames (the smallest --every that fits)\n"
    "  --max-size MB    refuse a page larger than this (default 200)\n"
    "  --compare OTHER  colour each point by its distance to the same point of\n"
    "                   the same stored frame of the cache OTHER (another take:\n"
    "                   files OTHER.F.mcf), with a legend of the scale; between\n"
    "                   stored frames the distances blend as the points do.\n"
    "                   Points OTHER lacks, and frames it lacks, are grey. Only\n"
    "                   in a page written to a file\n"
    "  --serve          serve the page instead of writing it\n"
    "  --port P         the port to serve on (default 8765; 0: any free port)\n" MCF_OUTPUT_OPTIONS_HELP "\n"
    "Exit status: 0 on success, 1 when no frame is found, a frame is broken,\n"
    "the page would be too large, or it cannot be written or served, 2 on\n"
    "wrong usage.\n";

const char kName[] = "view";

// An absent option leaves value alone and counts as success, so the caller's initial value is the
// default. Both ends of the range are allowed; low may be 0, as it is for --port. After a refusal
// value may already hold the rejected number, so the caller must return the status and not go on.
int readPositive(const Arguments& args, const char* name, std::int32_t low, std::int32_t high, std::int32_t& value)
{
    const std::string* text = args.value(name);
    if (text == nullptr)
        return kExitOk;
    if (!parseInt32(*text, value) || value < low || value > high) {
        return reportUsage(kName, std::string("--") + name + " expects a number from " + std::to_string(low) + " to " +
                                      std::to_string(high) + ", not '" + *text + "'");
    }
    return kExitOk;
}

// "DIR/BASE" is read from DIR; a bare "BASE" from the working folder.
void splitPrefix(const std::string& prefix, std::string& folder, std::string& base)
{
    // Only the last slash splits: "a/b/take" gives folder "a/b" and base "take". For "/take" the
    // part before the slash is empty, so the root is named outright; an empty folder would lose
    // the fact that the path was absolute.
    const std::size_t slash = prefix.rfind('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : prefix.substr(0, slash));
    base = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
}

std::string ordinal(std::int32_t n)
{
    // 11, 12 and 13 take "th" whatever their last digit says, and so do 111 or 212, hence the test
    // on two digits before the one on the last: 21 gives "21st", 112 gives "112th".
    const int lastTwo = n % 100;
    const char* suffix = lastTwo >= 11 && lastTwo <= 13 ? "th"
                         : n % 10 == 1                  ? "st"
                         : n % 10 == 2                  ? "nd"
                         : n % 10 == 3                  ? "rd"
                                                        : "th";
    return std::to_string(n) + suffix;
}

// A megabyte is 1000000 bytes here, the same unit run() uses to turn --max-size into a byte limit,
// so the sizes in a message can be compared with the option.
std::string megabytes(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// The frames read so far tell what the rest would cost: the first carries
// the topology, the others mostly their points.
std::string sizeRefusal(const ViewDataBuilder& builder, std::size_t firstFrameSize, std::size_t frames,
                        std::uint64_t limit, std::int32_t everyGiven)
{
    // What a page costs even with one frame: the template, the data's header and the first frame,
    // because firstFrameSize is the builder's whole size after that frame.
    const double fixed = static_cast<double>(viewPageBaseSize() + firstFrameSize);
    const std::size_t added = builder.framesAdded();
    // The average is taken over the frames after the first, so that the first one's topology is
    // not multiplied. With just one frame added there is nothing to average and its own size
    // stands in. In that case the limit was already passed by the fixed part, so room is negative
    // and the estimate only shapes the size shown.
    const double perFrame = added > 1
                                ? static_cast<double>(builder.size() - firstFrameSize) / static_cast<double>(added - 1)
                                : static_cast<double>(firstFrameSize);
    const double whole = fixed + perFrame * static_cast<double>(frames - 1);
    const double room = static_cast<double>(limit) - fixed;
    // With a limit of 200 MB, a fixed part of 20 MB and 10 MB for each further frame, room is 180
    // MB and fit is 1 + 18 = 19 frames. The leading 1 is the first frame, already paid for in the
    // fixed part.
    const auto fit = room < 0 ? std::int64_t{0} : 1 + static_cast<std::int64_t>(room / perFrame);
    std::string text = "the page would hold about " + megabytes(static_cast<std::uint64_t>(whole)) + " for " +
                       std::to_string(frames) + " frames, more than " + megabytes(limit) + ": ";
    // Besides meaning that thinning cannot help, this keeps the division by fit - 1 below from
    // dividing by zero.
    if (fit < 2)
        return text + "no thinning fits, raise --max-size";
    // In steps of the frames on disk, as --every counts them.
    const std::int64_t every = ((static_cast<std::int64_t>(frames) - 2) / (fit - 1) + 1) * everyGiven;
    return text + "thin it with --max-frames " + std::to_string(fit) + " (or --every " + std::to_string(every) + ")";
}

std::string describePlan(const ViewPlan& plan, std::size_t onDisk)
{
    std::string text = std::to_string(plan.frames.size()) + " stored frames, " + std::to_string(plan.minFrame) +
                       " to " + std::to_string(plan.maxFrame) + ", frame step " + std::to_string(plan.step);
    if (plan.every > 1) {
        text += " (kept every " + ordinal(plan.every) + " of the " + std::to_string(onDisk) + " frames on disk)";
    }
    return text;
}

// Arguments are checked first, then the folder is scanned and the plan made, then the output is
// checked, and only then are frames read. Each stage returns its exit status at once, so a mistake
// in the command line or a refused output costs no reading of large files.
int run(const Arguments& args)
{
    if (args.positionals().size() != 1)
        return reportUsage(kName, "expects exactly one PREFIX");
    const std::string& prefix = args.positionals().front();
    const bool serve = args.has("serve");
    const std::string* output = args.value("output");
    if (serve && output != nullptr)
        return reportUsage(kName, "--serve writes no file: drop -o");
    if (!serve && output == nullptr)
        return reportUsage(kName, "-o VIEW.html is required (or --serve)");
    if (!serve && args.has("port"))
        return reportUsage(kName, "--port needs --serve");
    const std::string* other = args.value("compare");
    if (serve && other != nullptr)
        return reportUsage(kName, "--compare makes a page file: drop --serve and give -o VIEW.html");
    if (args.has("every") && args.has("max-frames"))
        return reportUsage(kName, "give --every or --max-frames, not both");

    FrameRange range;
    bool given = false;
    if (int status = readFrameRange(kName, args, false, range, given))
        return status;
    // A 0 in step, every or maxFrames means the option was not given, which works because
    // readPositive accepts nothing below 1 for them. For port 0 is a real choice, any free port,
    // so its default has to be a number of its own.
    std::int32_t step = 0, every = 0, maxFrames = 0, maxSize = 200, port = 8765;
    if (int status = readPositive(args, "step", 1, INT32_MAX, step))
        return status;
    if (int status = readPositive(args, "every", 1, INT32_MAX, every))
        return status;
    if (int status = readPositive(args, "max-frames", 1, INT32_MAX, maxFrames))
        return status;
    if (int status = readPositive(args, "max-size", 1, 1000000, maxSize))
        return status;
    if (int status = readPositive(args, "port", 0, 65535, port))
        return status;

    // A failed listing and a listing without frames are told apart: the first is reported with the
    // scan's own error, the second further down with a message about the range.
    const meshcache::FrameScan scan = meshcache::scanFrames(prefix);
    if (!scan.listed)
        return reportFailure(prefix, scan.error);
    ViewPlanRequest request;
    // Without --frames every frame found is taken; with it both ends of the range are included.
    // The plan and the stored step are worked out from this filtered list, so frames outside the
    // range do not influence the step.
    for (std::int32_t frame : scan.frames) {
        if (!given || (frame >= range.first && frame <= range.last))
            request.onDisk.push_back(frame);
    }
    if (request.onDisk.empty()) {
        // The message needs a file name to point at: the first frame of the given range or, with
        // no range, frame 1 as a sample of how the files are named.
        return reportFailure(meshcache::frameFileName(prefix, given ? range.first : 1),
                             given ? "no frame of the cache found in " + std::to_string(range.first) + "-" +
                                         std::to_string(range.last)
                                   : std::string("no frame of the cache found"));
    }
    // Taking front and back as the range relies on the scan listing frames in ascending order. The
    // list was found not empty just above, so both exist.
    if (!given)
        range = FrameRange{request.onDisk.front(), request.onDisk.back()};
    request.minFrame = range.first;
    request.maxFrame = range.last;
    const bool stepGiven = step != 0;
    const std::int64_t stored = meshcache::storedStep(request.onDisk);
    // --step is 32 bits; a wider stored step is that of two frames far apart,
    // which step 1 reads as well.
    request.step = stepGiven ? step : stored > INT32_MAX ? 1 : static_cast<std::int32_t>(stored);
    request.every = every;
    request.maxFrames = maxFrames;
    ViewPlan plan;
    std::string error;
    // A request that cannot be planned counts as wrong usage, while a plan that comes out empty is
    // a failure of the data on disk and gets the other exit status.
    if (!planView(request, plan, error))
        return reportUsage(kName, error);
    if (plan.frames.empty()) {
        return reportFailure(meshcache::frameFileName(prefix, range.first),
                             "none of the frames the frame step " + std::to_string(plan.step) + " reads is on disk");
    }
    // Goes into the page beside the step, to tell where the number came from, for example "found
    // on disk, thinned to every 3rd stored frame".
    std::string stepNote = stepGiven ? "given" : "found on disk";
    if (plan.every > 1)
        stepNote += ", thinned to every " + ordinal(plan.every) + " stored frame";

    // output is not null here, because a run without --serve was refused above unless -o was
    // given. Every file about to be read, from both caches when comparing, is registered before
    // checkOutput, which can only weigh the output against inputs it has been told of.
    if (!serve) {
        OutputGuard guard(kName, OutputKind::Html, args);
        if (int status = guard.checkOutputWord(*output, ".mcf"))
            return status;
        for (std::int32_t frame : plan.frames) {
            guard.addInput(meshcache::frameFileName(prefix, frame));
            if (other != nullptr)
                guard.addInput(meshcache::frameFileName(*other, frame));
        }
        if (int status = guard.checkOutput(*output))
            return status;
    }

    // The base alone goes into the page, as its title data and in the frame URLs; the folder stays
    // on this side and is handed only to the server.
    std::string folder, base;
    splitPrefix(prefix, folder, base);
    const auto mode = serve ? ViewDataBuilder::Mode::Served : ViewDataBuilder::Mode::Embedded;
    ViewDataBuilder builder(mode, base, plan, stepNote);
    // The scan serves to refuse a comparison with a cache that has no frames at all, most likely a
    // mistyped prefix. A single missing frame is no error and is dealt with in the loop below.
    if (other != nullptr) {
        const meshcache::FrameScan otherScan = meshcache::scanFrames(*other);
        if (!otherScan.listed)
            return reportFailure(*other, otherScan.error);
        if (otherScan.frames.empty())
            return reportFailure(*other, "no frame of the cache to compare with found");
        std::string otherFolder, otherBase;
        splitPrefix(*other, otherFolder, otherBase);
        builder.compareWith(otherBase);
    }
    // Widened before multiplying: the largest --max-size, 1000000, makes 10^12 bytes, far beyond
    // 32 bits.
    const std::uint64_t limit = static_cast<std::uint64_t>(maxSize) * 1000000u;
    std::size_t firstFrameSize = 0;
    for (std::int32_t frame : plan.frames) {
        // Frames are read and checked in full when serving too, since the builder needs their
        // points for the bounds. One broken frame therefore stops the command before anything is
        // written or served.
        const CacheFileReport report = inspectCacheFile(meshcache::frameFileName(prefix, frame));
        if (!report.valid())
            return reportFailure(report.path, firstProblem(report));
        // Built from the base, without the folder, so the URL stays relative to the page: frame 12
        // of "shots/my take" becomes "files/my%20take.12.mcf".
        const std::string name = meshcache::frameFileName(base, frame);
        if (other == nullptr) {
            builder.addFrame(frame, report, "files/" + percentEncode(name));
        } else {
            // A counterpart that is missing or broken does not end the run, unlike a bad frame of
            // the cache itself: the frame is added with null distances and a note that says why.
            // The URL is empty in both compare branches, since comparing is refused with --serve
            // and an embedded frame carries its points.
            const CacheFileReport counterpart = inspectCacheFile(meshcache::frameFileName(*other, frame));
            if (!counterpart.valid()) {
                builder.addFrame(frame, report, std::string(), nullptr,
                                 counterpart.path + ": " + firstProblem(counterpart) + ": nothing to compare, grey");
            } else {
                // Distances are taken even when the topologies differ, pairing points by index.
                // The result may then mean little, so the difference is written into the frame's
                // note and not treated as an error.
                const std::vector<float> distances = pointDistances(report.frame, counterpart.frame);
                const FrameComparison compared = compareFrames(report.frame, counterpart.frame);
                builder.addFrame(frame, report, std::string(), &distances,
                                 compared.sameTopology
                                     ? std::string()
                                     : counterpart.path + ": another topology (" + compared.topologyDifference +
                                           "): points compared by their number");
            }
        }
        // Taken once, after the first frame, as the base from which sizeRefusal works out the cost
        // of the later ones.
        if (builder.framesAdded() == 1)
            firstFrameSize = builder.size();
        // Tested after each frame, so a sequence that is far too long is refused after about as
        // much data as the limit allows and is not built whole in memory first. Served data holds
        // no points, only a short record for each frame, and has no limit.
        if (!serve && viewPageBaseSize() + builder.size() > limit) {
            return reportFailure(*output, sizeRefusal(builder, firstFrameSize, plan.frames.size(), limit, plan.every) +
                                              ", or serve it with --serve");
        }
    }
    const std::string page = viewPageWith(builder.finish());
    const std::string kept = describePlan(plan, request.onDisk.size());
    // Gaps in the sequence are only a warning, and the page is still made.
    if (plan.missing > 0) {
        reportWarning(meshcache::frameFileName(prefix, plan.minFrame),
                      std::to_string(plan.missing) + " of the frames the node reads are missing: the page shows what "
                                                     "the node shows there");
    }
    if (serve) {
        ServeOptions options;
        options.folder = folder;
        // Lists only the planned frames, so those thinned out or outside the range are not among
        // the files handed to the server. These are plain file names, while the URLs in the page
        // hold the same names percent-encoded.
        for (std::int32_t frame : plan.frames)
            options.files.insert(base + "." + std::to_string(frame) + ".mcf");
        options.page = page;
        // The cast loses nothing, as readPositive kept port within 0 to 65535.
        options.port = static_cast<std::uint16_t>(port);
        options.description = prefix + " (" + kept + ")";
        return serveView(options);
    }
    const meshcache::FileWriteStatus written =
        meshcache::writeFileAtomically(*output, [&](std::FILE* out, std::string& writeError) {
            if (std::fwrite(page.data(), 1, page.size(), out) == page.size())
                return true;
            writeError = "short write";
            return false;
        });
    if (!written)
        return reportFailure(*output, meshcache::describe(written));
    std::printf("mcf view: wrote %s: %s, %s\n", output->c_str(), kept.c_str(), megabytes(page.size()).c_str());
    return kExitOk;
}

}  // namespace

Subcommand viewSubcommand()
{
    // Each entry gives the long name, the letter of the short form or 0 for none, and whether a
    // value follows; --serve is the one plain switch. The names must match the strings run() asks
    // for.
    return Subcommand{kName, "a page that plays a cache in a web browser (a file, or served locally)", kHelp,
                      withOutputOptions({{"frames", 0, true},
                                         {"step", 0, true},
                                         {"output", 'o', true},
                                         {"every", 0, true},
                                         {"max-frames", 0, true},
                                         {"max-size", 0, true},
                                         {"serve", 0, false},
                                         {"port", 0, true},
                                         {"compare", 0, true}}),
                      run};
}

}  // namespace mcf
