// mcf sample: which stored frames, and which weight, the playback node uses
// for a requested frame, and the mesh it would output.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cache_json.h"
#include "cli/cache_output.h"
#include "cli/diagnostics.h"
#include "cli/json_writer.h"
#include "meshcache/atomic_file.h"
#include "meshcache/cache_io.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"
#include "meshcache/mesh_rule.h"
#include "meshcache/node_defaults.h"
#include "meshcache/playback.h"
#include "meshcache/sampling.h"
#include "cli/output_guard.h"
#include "cli/sample_wording.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

// Shows what playback does for one requested frame and can save the resulting mesh. run() settles
// the frame range, warns about clamping, checks the output path, then calls playFrame for the mesh
// and the chosen frames. finishSample turns that result into warnings, an error and the optional
// OUT file. SampleReport carries the findings between these steps, and writeJson must come last
// because finishSample is still filling the report until it returns.
const char kHelp[] =
    "Usage: mcf sample PREFIX --frame F [--min A] [--max B] [--step S] [-o OUT.mcf]\n"
    "                  [--json]\n"
    "Applies the playback node's rule to frame F of the cache PREFIX (files\n"
    "PREFIX.N.mcf): clamps F to A..B (and says so on standard error), snaps\n"
    "it down to the stored frames A, A+S, ... when S is above 1, and prints\n"
    "the stored frame read first, the next stored frame blended in and the\n"
    "blend weight.\n"
    "It then reads the first sample whole and the second sample's points and\n"
    "blends them through the node's own playback sequence. A second file that\n"
    "is missing or cannot be read whole is reported as a warning and the first\n"
    "sample stands unblended, as in the node. So is a first sample the node\n"
    "builds no mesh from (a NURBS-variant file, a polygon of fewer than 3\n"
    "corners, a vertex id that names no point): its points are sampled all\n"
    "the same.\n"
    "\n"
    "  --frame F      the requested frame (required)\n"
    "  --min A        the node's minFrame (default: the first frame on disk, or\n"
    "                 1 when there is none); below 0 it is taken as 0, the\n"
    "                 least the node's attribute holds, with a warning\n"
    "  --max B        the node's maxFrame (default: the last frame on disk, or\n"
    "                 24 when there is none); below A, every frame reads B, as\n"
    "                 in the node\n"
    "  --step S       the node's frameStep (default 1: no blending)\n"
    "  -o, --output   write the mesh the node would output: the first sample's\n"
    "                 topology and UVs with the blended points\n" MCF_OUTPUT_OPTIONS_HELP
    "  --json         the result as one JSON object instead: \"format\"\n"
    "                 (\"mcf-sample/1\"), the request, \"error\" (null or why\n"
    "                 the run failed), \"sampleFrame\", \"sampleFile\",\n"
    "                 \"nextFrame\", \"nextFile\" and \"weight\" (null without a\n"
    "                 blend), \"blended\", \"pointCount\", \"warnings\", \"output\"\n" MCF_JSON_NUMBERS_HELP "\n"
    "Exit status: 0 on success, 1 when the first sample cannot be read or OUT\n"
    "cannot be written, 2 on wrong usage.\n";

// Returns an exit status and hands the number back through `value`. Callers write `if (int status
// = readInt(...)) return status;`, which relies on kExitOk being zero.
int readInt(const Arguments& args, const char* name, std::int32_t fallback, std::int32_t& value)
{
    // Stored before the option is looked up, so an absent option succeeds with the fallback
    // already in place.
    value = fallback;
    const std::string* text = args.value(name);
    if (text == nullptr)
        return kExitOk;
    // Text that does not parse ends the run as wrong usage instead of using the fallback: `--step
    // x` must not pass for step 1.
    if (!parseInt32(*text, value)) {
        return reportUsage("sample", std::string("--") + name + " expects a whole number, not '" + *text + "'");
    }
    return kExitOk;
}

// What a run found, for the text or the JSON.
struct SampleReport {
    // The frames and weight as chosen by playback. sample.useNext says whether nextFrame, nextName
    // and weight mean anything; nextName stays empty without it.
    meshcache::FrameSample sample;
    std::string firstName, nextName;
    // Can be false while sample.useNext is true: a second frame was chosen, but its file could not
    // be used and the first sample stands alone.
    bool blended = false;
    // Guards pointCount, which stays 0 when the first sample was not read and is then not a real
    // count.
    bool firstRead = false;
    std::size_t pointCount = 0;
    std::vector<std::string> warnings;  // "FILE: message"
    std::string error;                  // "FILE: message"
};

// Prints the request as it was played, not as it was typed: with `--min -5`, minFrame is already 0
// here. The frame is the requested one before clamping, so it can lie outside minFrame..maxFrame.
void writeJson(const Arguments& args, const meshcache::PlaybackRequest& request, const SampleReport& report)
{
    std::string text;
    JsonWriter json(text);
    beginDocument(json, "sample");
    json.key("prefix");
    json.value(request.prefix);
    json.key("frame");
    json.value(request.frame);
    json.key("minFrame");
    json.value(request.minFrame);
    json.key("maxFrame");
    json.value(request.maxFrame);
    json.key("frameStep");
    json.value(request.frameStep);
    writeError(json, report.error);
    json.key("sampleFrame");
    json.value(report.sample.sampleFrame);
    json.key("sampleFile");
    json.value(report.firstName);
    // One flag decides three keys, so nextFrame, nextFile and weight are known or null together.
    // Whether the blend really took place is told apart from them, by "blended".
    const bool next = report.sample.useNext;
    writeKnown(json, "nextFrame", next, report.sample.nextFrame);
    writeKnown(json, "nextFile", next, report.nextName);
    writeKnown(json, "weight", next, report.sample.weight);
    json.key("blended");
    json.value(report.blended);
    writeKnown(json, "pointCount", report.firstRead, static_cast<std::uint64_t>(report.pointCount));
    writeInlineArray(json, "warnings", report.warnings);
    const std::string* output = args.value("output");
    // The path is dereferenced only behind the null test, because both arguments are evaluated
    // before writeKnown can look at its flag. The path is given even when writing it failed;
    // "error" tells the difference.
    writeKnown(json, "output", output != nullptr, output != nullptr ? *output : std::string());
    json.endObject();
    writeStandardOutput(text);
}

// Reports the samples' failures and writes OUT; fills `report` alike.
int finishSample(const Arguments& args, const meshcache::PlaybackResult& played, const meshcache::CacheFrame& mesh,
                 const std::vector<meshcache::CachePoint>& nextPoints, SampleReport& report)
{
    report.firstRead = played.first.read();
    // Without a first sample there is no mesh to count, check or write, so the run ends here. The
    // reason goes into the report as well as to the user, since writeJson still runs after this
    // return.
    if (!report.firstRead) {
        report.error = played.first.fileName + ": " + whySampleNotRead(played.first);
        return reportFailure(played.first.fileName, whySampleNotRead(played.first));
    }
    report.pointCount = mesh.points.size();
    // Sends one message to two places, the report for the JSON and the diagnostics for the user,
    // so a warning added here cannot show up in one and be missing from the other.
    auto warn = [&](const std::string& file, const std::string& message) {
        report.warnings.push_back(file + ": " + message);
        reportWarning(file, message);
    };
    report.blended = played.blended;
    // An empty text means there is nothing to tell. A problem with the second sample is only a
    // warning and leaves the exit status alone.
    const std::string nextWarning = nextSampleWarning(played, mesh.points.size(), nextPoints.size());
    if (!nextWarning.empty())
        warn(played.next.fileName, nextWarning);
    // Used twice: it selects which warning applies just below, and it selects the form in which
    // OUT is written.
    const meshcache::CacheVariant variant = meshcache::variantOf(played.first.header, played.first.open.bytes);
    // The node reads such a first sample whole, then its mesh creation
    // refuses the topology ("Failed to create mesh"); the points still blend.
    if (variant == meshcache::CacheVariant::Nurbs) {
        warn(played.first.fileName, "a NURBS-variant file (control vertices only): the node builds no mesh from it");
    } else {
        // Only polygon files get this topology check; a NURBS-variant file has had its own warning
        // above. An empty refusal means the mesh can be built.
        const std::string refusal = meshcache::whyNoMesh(mesh);
        if (!refusal.empty())
            warn(played.first.fileName, refusal + ": the node builds no mesh from it");
    }

    const std::string* output = args.value("output");
    // Without -o the run is a success even when warnings were given.
    if (output == nullptr)
        return kExitOk;
    // The callback does the writing and puts its reason in writeError when it fails. It captures
    // by reference, so mesh and variant have to stay alive and unchanged until writeFileAtomically
    // returns.
    const meshcache::FileWriteStatus written =
        meshcache::writeFileAtomically(*output, [&](std::FILE* out, std::string& writeError) {
            // A NURBS-variant sample stays one, so the output reads as the input did.
            return writeCacheVariant(out, mesh, variant, writeError);
        });
    if (written)
        return kExitOk;
    // Recorded before returning, so the JSON carries the same reason as the message.
    report.error = *output + ": " + meshcache::describe(written);
    return reportFailure(*output, meshcache::describe(written));
}

// Order matters here. Wrong usage is caught before the disk is looked at, the disk is scanned
// before --min and --max are read because it supplies their defaults, and the range is final
// before frames are chosen.
int run(const Arguments& args)
{
    if (args.positionals().size() != 1)
        return reportUsage("sample", "expects exactly one PREFIX");
    if (!args.has("frame"))
        return reportUsage("sample", "--frame F is required");
    const std::string& prefix = args.positionals().front();
    std::int32_t frame = 0, minFrame = 0, maxFrame = 0, frameStep = 0;
    // The fallback of 0 is never used, since a missing --frame was refused above.
    if (int status = readInt(args, "frame", 0, frame))
        return status;
    // The range defaults to the frames on disk, the node's own defaults only
    // when there are none to go by.
    FrameRange stored{MESHCACHE_DEFAULT_MIN_FRAME, MESHCACHE_DEFAULT_MAX_FRAME};
    const meshcache::FrameScan scan = meshcache::scanFrames(prefix);
    // Both tests are needed: front() and back() on an empty list are undefined. It also relies on
    // the frames being in ascending order, so that stored frames 1, 5, 9 give the range 1 to 9.
    if (scan.listed && !scan.frames.empty())
        stored = FrameRange{scan.frames.front(), scan.frames.back()};
    if (int status = readInt(args, "min", stored.first, minFrame))
        return status;
    if (int status = readInt(args, "max", stored.last, maxFrame))
        return status;
    if (int status = readInt(args, "step", 1, frameStep))
        return status;
    // The node's minFrame holds nothing below 0 (setAttr clamps to it), so
    // neither does --min: a pre-roll from disk is out of the node's reach.
    bool minFromDisk = !args.has("min");
    // With frames -5 to 10 on disk and no --min, minFrame arrives as -5 and leaves as 0.
    if (minFrame < 0) {
        reportWarning(prefix, "--min " + std::to_string(minFrame) + (minFromDisk ? " (the first frame on disk)" : "") +
                                  " is below 0, the least the node's minFrame holds: taken as 0");
        minFrame = 0;
        // Cleared only after the warning above has used it. The 0 now in minFrame was not found on
        // disk, so a later clamping message must not call it the first frame there.
        minFromDisk = false;
    }
    // The node clamps without a word; here the user is told.
    const std::int32_t clamped = meshcache::chooseFrames(frame, minFrame, maxFrame, 1).sampleFrame;
    // An inverted range gets its own message because the frame is raised to min and then lowered
    // to max: frame 5 with min 10 and max 3 goes to 10, then to 3. `clamped` was worked out with
    // step 1, so snapping down to a stored frame is not reported as clamping.
    if (maxFrame < minFrame) {
        reportWarning(prefix, "frame " + std::to_string(frame) + " is clamped to " + std::to_string(clamped) +
                                  ": --max " + std::to_string(maxFrame) + " is below --min " +
                                  std::to_string(minFrame) + ", and the node clamps to --min, then to --max");
    } else if (frame != clamped) {
        // The range is in order here and the frame was changed by clamping, so a frame that is not
        // below min must be above max.
        const bool below = frame < minFrame;
        const bool fromDisk = below ? minFromDisk : !args.has("max");
        reportWarning(prefix, "frame " + std::to_string(frame) + " is " + (below ? "below --min " : "above --max ") +
                                  std::to_string(clamped) +
                                  (fromDisk ? below ? " (the first frame on disk)" : " (the last frame on disk)" : "") +
                                  ": clamped to " + std::to_string(clamped));
    }

    const std::string* output = args.value("output");
    if (output != nullptr) {
        // The frames are chosen here with the real step, ahead of playback, because the guard has
        // to know which files are inputs.
        const meshcache::FrameSample chosen = meshcache::chooseFrames(frame, minFrame, maxFrame, frameStep);
        OutputGuard guard("sample", OutputKind::Cache, args);
        // Inputs are registered before checkOutput is asked, and the second file only when it
        // takes part in the blend. A refusal returns before playback reads a sample.
        guard.addInput(meshcache::frameFileName(prefix, chosen.sampleFrame));
        if (chosen.useNext)
            guard.addInput(meshcache::frameFileName(prefix, chosen.nextFrame));
        if (int status = guard.checkOutput(*output))
            return status;
    }

    // Filled by position. Four of the fields are plain integers, so swapping two of them would
    // compile and quietly play another frame.
    const meshcache::PlaybackRequest request{prefix, frame, minFrame, maxFrame, frameStep};
    meshcache::CacheFrame mesh;
    std::vector<meshcache::CachePoint> nextPoints;
    // Fills mesh and nextPoints in place and returns how each sample fared. finishSample needs all
    // three.
    const meshcache::PlaybackResult played = meshcache::playFrame(request, mesh, nextPoints);

    SampleReport report;
    report.sample = played.sample;
    const meshcache::FrameSample& sample = played.sample;
    report.firstName = played.first.fileName;
    if (sample.useNext)
        report.nextName = meshcache::frameFileName(prefix, sample.nextFrame);
    const bool asJson = args.has("json");
    // Printed before the samples are judged, so the user sees which frames were chosen even when
    // the first one turns out to be unreadable. With --json these lines are left out, as they
    // would break the document.
    if (!asJson) {
        std::printf("sample frame %d: %s\n", static_cast<int>(sample.sampleFrame), report.firstName.c_str());
        if (sample.useNext) {
            std::printf("next frame %d: %s\n", static_cast<int>(sample.nextFrame), report.nextName.c_str());
            std::printf("weight %.10g\n", sample.weight);
        } else {
            std::printf("no blend (frame step %d)\n", static_cast<int>(frameStep));
        }
        // Flushed so that these lines come before the warnings finishSample sends to standard
        // error when both streams share a terminal.
        flushStandardOutput();
    }
    const int status = finishSample(args, played, mesh, nextPoints, report);
    // Written whatever the status, so a failed run still gives a JSON document, with "error"
    // filled in.
    if (asJson)
        writeJson(args, request, report);
    return status;
}

}  // namespace

// Ties the name, summary, help, options and run() together. Each option entry holds the long name,
// the short letter or 0, and whether it takes a value. That --frame is required is checked in
// run(), not in this table.
Subcommand sampleSubcommand()
{
    return Subcommand{"sample", "the frames and weight the node uses for a frame, and its output mesh", kHelp,
                      withOutputOptions({{"frame", 0, true},
                                         {"min", 0, true},
                                         {"max", 0, true},
                                         {"step", 0, true},
                                         {"output", 'o', true},
                                         {"json", 0, false}}),
                      run};
}

}  // namespace mcf
