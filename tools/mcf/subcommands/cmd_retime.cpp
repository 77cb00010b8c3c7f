// mcf retime: a new sequence from an old one with its frames renumbered,
// sped up or slowed down, and held, looped or mirrored outside the stored
// range, because the playback node's attributes can do none of that.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/cache_inspect.h"
#include "cli/cache_output.h"
#include "cli/diagnostics.h"
#include "cli/json_writer.h"
#include "meshcache/atomic_file.h"
#include "meshcache/cache_io.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"
#include "meshcache/sampling.h"
#include "cli/output_guard.h"
#include "sequences/retime_plan.h"
#include "sequences/sequence_listing.h"
#include "sequences/sequence_options.h"
#include "sequences/sequence_seal.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

// The default for D makes the last output frame sample B or just before it. With A..B = 0..10,
// --speed 0.5 and no offset, D = 0 + floor(10 / 0.5) = 20, and frame 20 samples t = 10.
const char kHelp[] =
    "Usage: mcf retime PREFIX -o NEWPREFIX [--frames A-B] [--offset N]\n"
    "                  [--speed S] [--out-frames C-D] [--before MODE]\n"
    "                  [--after MODE] [--interpolate linear|step] [--dry-run]\n"
    "                  [--json] [--jobs N]\n"
    "Writes NEWPREFIX.F.mcf for each output frame F of C..D from the input\n"
    "frames A..B of PREFIX. Output frame F samples the input at time\n"
    "t = A + (F - A - N) * S, so --offset 10 turns a pre-roll stored at -10..5\n"
    "into 0..15 (the node's minFrame cannot go below 0), and --speed 0.5\n"
    "plays at half speed.\n"
    "\n"
    "Times before A (--before) and after B (--after) follow MODE:\n"
    "  hold       t is clamped to A..B (the default)\n"
    "  loop       A..B repeat: t wraps into [A, B + 1), frame B + 1 being A\n"
    "  pingpong   A..B..A: t reflects at A and B (a one-frame range holds)\n"
    "  none       no output frame is written\n"
    "A time between stored frames i and i + 1 is, with --interpolate linear\n"
    "(the default), blended as the node blends: i's topology and UVs, and the\n"
    "points of i moved toward those of i + 1 by t - i (under loop, the frame\n"
    "after B is A); with step, frame i as it is.\n"
    "\n"
    "  --frames A-B      the input frames (default: the range found on disk);\n"
    "                    every one of them must be there (frames stored with\n"
    "                    a frame step are refused, as the frames between are\n"
    "                    not on disk)\n"
    "  -o, --output      NEWPREFIX, the prefix of the frames written\n"
    "  --offset N        shifts the output frames by N (default 0)\n"
    "  --speed S         input frames per output frame, above 0: 2, 0.5, 1/3\n"
    "                    (default 1)\n"
    "  --out-frames C-D  the output frames (default C = A + N and\n"
    "                    D = C + floor((B - A) / S))\n"
    "  --before MODE     for t < A (default hold)\n"
    "  --after MODE      for t > B (default hold)\n"
    "  --interpolate     linear or step (default linear)\n"
    "  --dry-run         print the plan (each output frame, the input frames\n"
    "                    and the weight) and write nothing\n"
    "  --resume          keep the output frames that match the record of an\n"
    "                    earlier run (or pass validation), write the rest\n"
    "  --json            print the plan as one JSON object\n" MCF_JOBS_HELP MCF_OUTPUT_OPTIONS_HELP "\n"
    "The output is sealed with a record, NEWPREFIX.mcfseq (mcf validate\n"
    "checks the frames against it).\n"
    "An output that would replace a file of the input is refused, before\n"
    "anything is written. Each output appears whole or not at all.\n"
    "Exit status: 0 on success, 1 when an input frame is missing or broken or\n"
    "an output cannot be written, 2 on wrong usage.\n";

// Turns the option texts into the request and stops at the first bad one. Absent options leave
// their field as the request was built, so the defaults live in RetimeRequest and not here. The
// input range is not read here; run fills it in afterwards.
int readRequest(const Arguments& args, RetimeRequest& request)
{
    if (const std::string* text = args.value("offset")) {
        if (!parseInt32(*text, request.offset)) {
            return reportUsage("retime", "--offset expects a whole number, not '" + *text + "'");
        }
    }
    if (const std::string* text = args.value("speed")) {
        if (!parseSpeed(*text, request.speed)) {
            return reportUsage("retime", "--speed expects a number above 0 (2, 0.5, 1/3; at most 9 decimals), not '" +
                                             *text + "'");
        }
    }
    if (const std::string* text = args.value("out-frames")) {
        // Tells an explicit output range from one the plan has to work out itself. Setting it
        // ahead of the parse does no harm, since a failed parse ends the command.
        request.outputGiven = true;
        if (!parseFrameRange(*text, request.output)) {
            return reportUsage("retime", "--out-frames expects C-D with C <= D, not '" + *text + "'");
        }
    }
    // Pairs each option with the field it sets, so that both share one check and one message. The
    // pointers lead into the caller's request.
    const struct {
        const char* name;
        OutsideMode* mode;
    } modes[] = {{"before", &request.before}, {"after", &request.after}};
    for (const auto& mode : modes) {
        const std::string* text = args.value(mode.name);
        // The null test comes first, as an absent option has no text to parse.
        if (text != nullptr && !parseOutsideMode(*text, *mode.mode)) {
            return reportUsage("retime", std::string("--") + mode.name +
                                             " expects hold, loop, pingpong or none, not '" + *text + "'");
        }
    }
    if (const std::string* text = args.value("interpolate")) {
        if (!parseInterpolation(*text, request.interpolation)) {
            return reportUsage("retime", "--interpolate expects linear or step, not '" + *text + "'");
        }
    }
    return kExitOk;
}

// Every input frame must be there before anything is written: a gap found
// halfway would leave half a sequence.
int checkInputsPresent(const std::string& prefix, const FrameRange& range)
{
    // Reads the folder again by prefix instead of trusting the range, which may have been typed by
    // hand.
    const meshcache::FrameScan scan = meshcache::scanFrames(prefix);
    if (!scan.listed)
        return reportFailure(prefix, "cannot list its folder: " + scan.error);
    // A cache stored with a frame step never had the frames between: say so
    // rather than name one of them as lost.
    std::vector<std::int32_t> inRange;
    // Frames outside the range are dropped before the step is judged. A cache stored at 0, 2, 4
    // and then 10, 11, 12 is fine for --frames 10-12.
    for (const std::int32_t frame : scan.frames) {
        if (frame >= range.first && frame <= range.last)
            inRange.push_back(frame);
    }
    const std::int64_t step = meshcache::storedStep(inRange);
    if (step > 1) {
        // The last stored frame may lie off the grid, and the message then names it apart. For 0,
        // 5, 10, 12 the step is 5, the grid ends at 10 (the last frame but one), and 12 is added
        // after "and".
        const bool endsShort = meshcache::endsShortOfStep(inRange, step);
        const std::int32_t gridLast = inRange[inRange.size() - (endsShort ? 2 : 1)];
        std::string stored = rangeText(FrameRange{inRange.front(), gridLast}, step);
        if (endsShort)
            stored += " and " + std::to_string(inRange.back());
        return reportFailure(prefix, "frames are stored every " + std::to_string(step) + " frames (" + stored +
                                         "), and retime needs every frame of its input frames " + rangeText(range));
    }
    // Counted from the stored frames alone: a range may hold four billion
    // frames, which are not walked one by one.
    std::sort(inRange.begin(), inRange.end());
    // Removing repeats is needed for the subtraction below, where a frame counted twice would hide
    // a missing one. std::unique drops only neighbours, hence the sort before it.
    inRange.erase(std::unique(inRange.begin(), inRange.end()), inRange.end());
    // For the range 0..4 with 0, 1 and 3 stored, this is 5 - 3 = 2.
    const std::int64_t missing = range.count() - static_cast<std::int64_t>(inRange.size());
    // Walks up beside the sorted frames and stops at the first one that doesn't match. With 0, 1
    // and 3 stored it goes 0, 1, 2 and stays at 2, as the next frame is 3. It is 64 bits wide
    // because a complete range that ends on the largest 32-bit number takes it one past that.
    std::int64_t firstMissing = range.first;
    for (const std::int32_t frame : inRange) {
        if (frame != firstMissing)
            break;
        ++firstMissing;
    }
    if (missing == 0)
        return kExitOk;
    std::string message =
        "missing, inside the input frames " + std::to_string(range.first) + ".." + std::to_string(range.last);
    if (missing > 1)
        message += " (and " + std::to_string(missing - 1) + " more)";
    // The narrowing is sound here: something is missing, so the first missing frame lies inside
    // the range.
    return reportFailure(meshcache::frameFileName(prefix, static_cast<std::int32_t>(firstMissing)), message);
}

// Shows one line per output frame, in three forms: skipped, taken from one input frame, or blended
// from two. With input from 0, no offset and --speed 0.5, frame 3 samples t = 1.5 and prints as "3
// <- 1, 2 weight 0.5".
void printPlan(const RetimePlan& plan)
{
    // The counter is 64 bits wide because the range may end on the largest 32-bit frame, where a
    // 32-bit counter would overflow instead of ending the loop.
    for (std::int64_t f = plan.output().first; f <= plan.output().last; ++f) {
        const RetimeStep step = plan.step(static_cast<std::int32_t>(f));
        if (!step.written) {
            std::printf("%d: not written\n", static_cast<int>(step.frame));
        } else if (!step.blended) {
            std::printf("%d <- %d\n", static_cast<int>(step.frame), static_cast<int>(step.first));
        } else {
            // 17 significant digits are enough to read back exactly the same double.
            std::printf("%d <- %d, %d weight %.17g\n", static_cast<int>(step.frame), static_cast<int>(step.first),
                        static_cast<int>(step.next), step.weight);
        }
    }
}

// Prints the same plan as printPlan for other programs. Both ask the plan for each step afresh, so
// neither has to hold the whole plan in memory.
void printPlanJson(const RetimePlan& plan, const std::string& input, const FrameRange& range, const std::string& output)
{
    std::string text;
    JsonWriter json(text);
    beginDocument(json, "retime");
    // The prefixes are held by reference, which is fine as the table doesn't outlive the call.
    const struct {
        const char* name;
        const std::string& prefix;
        FrameRange frames;
    } ends[] = {{"input", input, range}, {"output", output, plan.output()}};
    for (const auto& end : ends) {
        json.key(end.name);
        json.beginObject();
        json.key("prefix");
        json.value(end.prefix);
        json.key("first");
        json.value(end.frames.first);
        json.key("last");
        json.value(end.frames.last);
        json.endObject();
    }
    json.key("frames");
    json.beginArray();
    for (std::int64_t f = plan.output().first; f <= plan.output().last; ++f) {
        const RetimeStep step = plan.step(static_cast<std::int32_t>(f));
        json.beginObject();
        json.key("frame");
        json.value(step.frame);
        json.key("written");
        json.value(step.written);
        // The length of this array tells a frame taken as it is (one input) from a blend (two).
        json.key("input");
        json.beginArray(true);
        if (step.written)
            json.value(step.first);
        if (step.blended)
            json.value(step.next);
        json.endArray();
        // Null rather than 0 where nothing is blended, as 0 would read as the weight of a real
        // blend.
        json.key("weight");
        if (step.blended) {
            json.value(step.weight);
        } else {
            json.null();
        }
        json.endObject();
        // A long plan goes out as it is made rather than all at once.
        if (text.size() > (std::size_t{1} << 20)) {
            writeStandardOutput(text);
            // The buffer is emptied in the middle of the document, so the writer must not depend
            // on finding its earlier output in it.
            text.clear();
        }
    }
    json.endArray();
    // The error is empty because the plan goes out before any frame is written. Failures from then
    // on show in the exit status and the messages, not in this document.
    writeError(json, std::string());
    json.endObject();
    writeStandardOutput(text);
}

// Makes output frame `step.frame` from its input frames.
bool writeStep(const std::string& input, const std::string& output, const RetimeStep& step, FrameFailure& failure)
{
    // Reads step.first whole, moves its points toward step.next if the step is a blend, and writes
    // the result under the output name. On failure it fills in both the file at fault and the
    // reason, so the caller can return at once. It works on local data only, which lets several
    // calls run side by side.
    const std::string firstName = meshcache::frameFileName(input, step.first);
    CacheFileReport first = inspectCacheFile(firstName);
    if (!first.frameRead) {
        failure.file = firstName;
        failure.message = firstProblem(first);
        return false;
    }
    // A reference, so the blend changes the points in place. Topology, UVs and variant stay those
    // of the first frame and are written out with it.
    meshcache::CacheFrame& mesh = first.frame;
    if (step.blended) {
        const std::string nextName = meshcache::frameFileName(input, step.next);
        // Only the points of the second frame are read, since nothing else of it reaches the
        // output.
        std::vector<meshcache::CachePoint> nextPoints;
        std::FILE* stream = std::fopen(nextName.c_str(), "rb");
        // If the file didn't open, this status is a mere placeholder. That is why the stream is
        // tested before the status is described.
        const meshcache::CacheStatus status =
            stream != nullptr ? meshcache::readCachePoints(stream, nextPoints) : meshcache::CacheStatus{};
        // Closed before the result is looked at, so that no way out of this function leaves the
        // file open.
        if (stream != nullptr)
            std::fclose(stream);
        if (stream == nullptr || !status) {
            failure.file = nextName;
            failure.message = stream == nullptr ? std::string("cannot open") : meshcache::describe(status);
            return false;
        }
        // Differing point counts are no failure: the output keeps the first frame's count. With
        // 100 points here and 90 in the next frame, 90 are blended.
        if (nextPoints.size() != mesh.points.size()) {
            reportWarning(nextName, "holds " + std::to_string(nextPoints.size()) + " points, " + firstName + " " +
                                        std::to_string(mesh.points.size()) + ": only the points both hold blend");
        }
        // Each point moves by the weight's share of the way to its partner: from x = 2 toward x =
        // 4 with weight 0.25 it ends at 2.5.
        meshcache::blendPoints(mesh.points.data(), mesh.points.size(), nextPoints.data(), nextPoints.size(),
                               step.weight);
    }
    // The frame appears under its name only when it is complete, so a run that breaks off leaves
    // no half-written frame there for --resume to find.
    const meshcache::FileWriteStatus written =
        meshcache::writeFileAtomically(output, [&](std::FILE* out, std::string& writeError) {
            return writeCacheVariant(out, mesh, first.variant, writeError);
        });
    if (written)
        return true;
    failure.file = output;
    failure.message = meshcache::describe(written);
    return false;
}

// Does everything that can refuse the job before it writes a frame: options, plan, presence of the
// inputs, then the output names. Only after that does it open the record, make the frames on
// several threads and close the record.
int run(const Arguments& args)
{
    if (args.positionals().size() != 1)
        return reportUsage("retime", "expects exactly one PREFIX");
    const std::string& input = args.positionals().front();
    const std::string* outputOption = args.value("output");
    if (outputOption == nullptr)
        return reportUsage("retime", "-o NEWPREFIX is required");
    const std::string& output = *outputOption;
    RetimeRequest request;
    if (int status = readRequest(args, request))
        return status;
    // Stays 0 when no job count was given; a default is worked out further down, once the inputs
    // are known to exist.
    unsigned threads = 0;
    if (int status = readJobCount("retime", args, threads))
        return status;
    std::vector<std::int32_t> stored;
    // Must come before the plan is made, because the plan is built from the input range this fills
    // in.
    if (int status = readFramesOrStored("retime", args, input, request.input, stored))
        return status;
    RetimePlan plan;
    std::string error;
    // Counts as wrong usage, since the plan is made from the options and the range and not from
    // the contents of any frame.
    if (!RetimePlan::make(request, plan, error))
        return reportUsage("retime", error);
    // Comes before the plan is printed, so a dry run fails on a missing input just as the real run
    // would.
    if (int status = checkInputsPresent(input, request.input))
        return status;

    const bool dryRun = args.has("dry-run");
    // --json alone prints the plan and then goes on to write the frames. Only --dry-run stops
    // after it.
    if (args.has("json")) {
        printPlanJson(plan, input, request.input, output);
    } else if (dryRun) {
        printPlan(plan);
    }
    if (dryRun)
        return kExitOk;

    OutputGuard guard("retime", OutputKind::Cache, args);
    // Registers the whole input range, including frames that no output samples, so that none of
    // them can be overwritten.
    for (std::int64_t f = request.input.first; f <= request.input.last; ++f) {
        guard.addInput(meshcache::frameFileName(input, static_cast<std::int32_t>(f)));
    }
    // Times grow with the output frame, so the frames that `none` keeps are
    // one run: only its two ends need finding.
    FrameRange frames = plan.output();
    // Both loops stop while one frame is left, so the range never turns empty or inside out. With
    // input 0..5, output -3..8 and `none` on both sides, -3..8 shrinks to 0..5.
    while (frames.first < frames.last && !plan.step(frames.first).written)
        ++frames.first;
    while (frames.last > frames.first && !plan.step(frames.last).written)
        --frames.last;
    // Only true when the trimming came down to a single frame and that one isn't written either,
    // so there is nothing to do.
    if (!plan.step(frames.first).written) {
        std::fprintf(args.has("json") ? stderr : stdout,
                     "%s: no output frame falls inside the input frames; nothing written\n", output.c_str());
        // Ends as a success: the modes asked for nothing to be written. No record is begun.
        return kExitOk;
    }
    // The guard asks for names by position from 0, so it can go through the outputs without a list
    // of them being built first.
    if (int status = guard.checkOutputs(frames.count(), [&](std::int64_t i) {
            return meshcache::frameFileName(output, static_cast<std::int32_t>(frames.first + i));
        })) {
        return status;
    }
    // The default depends on the size of one input frame, the first, taken as typical of them all.
    // The error_code form doesn't throw, and a size that can't be read is passed on as 0.
    if (threads == 0) {
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(meshcache::frameFileName(input, request.input.first), sizeError);
        threads = defaultJobCount(sizeError ? 0 : static_cast<std::uint64_t>(size));
    }
    // Sealed with its record as every writer of a sequence; --resume keeps
    // the frames that already match it.
    const meshcache::FrameGrid grid{frames.first, frames.last, 1};
    SequenceSealer sealer(output, grid, grid, "mcf retime");
    // Has to be asked for before begin, ahead of any question about kept frames.
    if (args.has("resume"))
        sealer.keepSoundFrames();
    std::string recordError;
    // Nothing is written if the record can't be begun, so no frames are made that the record knows
    // nothing of.
    if (!sealer.begin(recordError))
        return reportFailure(sealer.recordPath(), recordError);
    // The body may run on several threads at once. Each call has its own frame, output file and
    // failure, and shares only the plan, the names and the sealer. Failures are collected and
    // reported together after the loop.
    const auto failures = runOverFrames(
        frames,
        [&](std::int32_t frame, FrameFailure& failure) {
            // Widened before the subtraction, as the distance between two 32-bit frames may not
            // fit 32 bits: from -2000000000 to 2000000000 it is 4000000000.
            const std::int64_t index = std::int64_t{frame} - frames.first;
            // A kept frame counts as a success and its inputs aren't even opened, which is where
            // --resume saves its time.
            if (sealer.kept(index))
                return true;
            const std::string name = meshcache::frameFileName(output, frame);
            if (!writeStep(input, name, plan.step(frame), failure))
                return false;
            // Called only once the frame is in place under its name. The sealer supplies just the
            // message, so the file is named here, whereas writeStep fills in both.
            if (!sealer.written(index, failure.message)) {
                failure.file = name;
                return false;
            }
            return true;
        },
        threads);
    bool sealed = false;
    // Runs after all the workers are done and even if some frames failed. A record that can't be
    // finished is reported ahead of those failures and decides the exit status.
    if (!sealer.finish(sealed, recordError))
        return reportFailure(sealer.recordPath(), recordError);
    // Returns before the summary, which must not claim a full range when a frame failed.
    if (int status = reportFrameFailures(failures))
        return status;
    // Standard output holds the JSON plan alone when it was asked for.
    std::fprintf(args.has("json") ? stderr : stdout, "%s: %lld frames written, %s\n", output.c_str(),
                 static_cast<long long>(frames.count()), rangeText(frames).c_str());
    return kExitOk;
}

}  // namespace

// run and readRequest look these names up by the same spelling. Those marked false are asked for
// with has and carry no value.
Subcommand retimeSubcommand()
{
    return Subcommand{"retime", "a sequence offset, sped up or slowed, held, looped or mirrored", kHelp,
                      withOutputOptions({{"output", 'o', true},
                                         {"frames", 0, true},
                                         {"offset", 0, true},
                                         {"speed", 0, true},
                                         {"out-frames", 0, true},
                                         {"before", 0, true},
                                         {"after", 0, true},
                                         {"interpolate", 0, true},
                                         {"dry-run", 0, false},
                                         {"resume", 0, false},
                                         {"json", 0, false},
                                         {"jobs", 'j', true}}),
                      run};
}

}  // namespace mcf
