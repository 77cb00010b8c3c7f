/*
 * Exports a run of cache frames as one file whose format is left to a PointSequenceEncoder.
 * runPointExport drives the whole job: read the arguments, plan a SampleGrid, check the output
 * against the inputs, write, report. A SampleReader hides whether a sample is a stored frame or
 * one played back between stored frames, so the writing loop is the same for both. The encoder is
 * called in a fixed order: acceptsGrid while planning, acceptsPointCount once the first sample is
 * read, then begin, one sample call per grid frame, and end. The int-returning steps have already
 * reported their error when they return non-zero, so callers just pass the status on.
 */
#include "cli/sample_wording.h"
#include "formats/point_export.h"

#include <cstdio>
#include <set>

#include "cli/diagnostics.h"
#include "cli/subcommands.h"
#include "meshcache/atomic_file.h"
#include "meshcache/cache_io.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"
#include "meshcache/playback.h"
#include "meshcache/sampling.h"
#include "sequences/sequence_options.h"

namespace mcf {

int readPointExportRequest(const char* subcommand, const Arguments& args, PointExportRequest& request)
{
    // Clears whatever an earlier use left behind, so that options not given have their defaults.
    request = PointExportRequest{};
    if (args.positionals().size() != 1)
        return reportUsage(subcommand, "expects exactly one PREFIX");
    const std::string* output = args.value("output");
    if (output == nullptr)
        return reportUsage(subcommand, "-o OUT is required");
    if (const std::string* text = args.value("step")) {
        if (!parseInt32(*text, request.step) || request.step < 1)
            return reportUsage(subcommand, "--step expects a whole number of 1 or more, not '" + *text + "'");
        // Tells an explicit --step 1 from the default of 1: only without --step may planning take
        // the step from the frames on disk.
        request.stepGiven = true;
    }
    request.everyFrame = args.has("every-frame");
    request.prefix = args.positionals().front();
    request.output = *output;
    return readFramesOrStored(subcommand, args, request.prefix, request.range, request.stored);
}

// Chooses the step in this order: --step if given, else the step of the stored frames, else 1 when
// --frames was given alone. Only the second case can be refused for an uneven last frame, as the
// other two state what the user wants.
int planPointExport(const char* subcommand, const PointExportRequest& request,
                    const meshcache::PointSequenceEncoder& encoder, meshcache::SampleGrid& grid)
{
    std::int64_t step = request.step;
    if (!request.stored.empty() && !request.stepGiven) {
        step = meshcache::storedStep(request.stored);
        if (meshcache::endsShortOfStep(request.stored, step)) {
            // Suggests the range that does fit: for frames 1, 5, 9 and 11 the message proposes
            // --frames 1-9 --step 4. Taking the last entry but one relies on endsShortOfStep being
            // true only for two or more stored frames.
            const std::int32_t gridLast = request.stored[request.stored.size() - 2];
            return reportFailure(request.prefix, "frames are stored every " + std::to_string(step) +
                                                     " frames but the last, " + std::to_string(request.stored.back()) +
                                                     ", is off that step (" + encoder.name() +
                                                     " holds evenly spaced samples): give --frames " +
                                                     std::to_string(request.range.first) + "-" +
                                                     std::to_string(gridLast) + " --step " + std::to_string(step));
        }
    }
    grid.firstFrame = request.range.first;
    // Beyond int32 only between two frames far apart, where the grid is
    // the range's ends alone.
    grid.step = static_cast<std::int32_t>(step > INT32_MAX ? INT32_MAX : step);
    // Rounds down, so the grid never runs past the range: frames 1-10 at step 4 give 9 / 4 + 1 = 3
    // samples, frames 1, 5 and 9. Subtracting 1 first makes a range of a single frame give one
    // sample.
    grid.count = (request.range.count() - 1) / grid.step + 1;
    std::string refusal;
    if (!encoder.acceptsGrid(grid, refusal))
        return reportUsage(subcommand, refusal);
    return kExitOk;
}

SampleReader frameFileReader(const std::string& prefix)
{
    // The prefix is captured by value because the reader is called long after this function and
    // its argument are gone.
    return [prefix](std::int32_t frame, std::vector<meshcache::CachePoint>& points, std::string& file,
                    std::string& error) {
        // Set before the file is opened, so that every failure below can name it.
        file = meshcache::frameFileName(prefix, frame);
        std::FILE* stream = openInputFile(file, error);
        if (stream == nullptr)
            return false;
        const meshcache::CacheStatus status = meshcache::readCachePoints(stream, points);
        std::fclose(stream);
        if (!status)
            error = meshcache::describe(status);
        return status.ok();
    };
}

SampleReader playedFrameReader(const std::string& prefix, std::int32_t minFrame, std::int32_t maxFrame,
                               std::int32_t frameStep)
{
    // The reader keeps copies of all four arguments. The error texts start with a verb, such as
    // "holds 90 points", because the report names `file` as the subject.
    return [=](std::int32_t frame, std::vector<meshcache::CachePoint>& points, std::string& file, std::string& error) {
        const meshcache::PlaybackRequest request{prefix, frame, minFrame, maxFrame, frameStep};
        meshcache::CacheFrame mesh;
        std::vector<meshcache::CachePoint> nextPoints;
        const meshcache::PlaybackResult played = meshcache::playFrame(request, mesh, nextPoints);
        if (!played.first.read()) {
            file = played.first.fileName;
            error = whySampleNotRead(played.first);
            return false;
        }
        // `useNext` is set when the frame lies between two samples. The second is then checked as
        // strictly as the first, with `file` pointing to it so that a failure names the right one.
        if (played.sample.useNext) {
            file = played.next.fileName;
            if (!played.next.read()) {
                error = whySampleNotRead(played.next) + ", which frame " + std::to_string(frame) + " blends in";
                return false;
            }
            if (nextPoints.size() != mesh.points.size()) {
                error = "holds " + std::to_string(nextPoints.size()) + " points, " + played.first.fileName + " holds " +
                        std::to_string(mesh.points.size()) + ": frame " + std::to_string(frame) + " cannot blend them";
                return false;
            }
        }
        file = played.first.fileName;
        // playFrame leaves the finished points in `mesh`, which is local to this call, so they can
        // be moved out instead of copied.
        points = std::move(mesh.points);
        return true;
    };
}

// Keeps two steps apart: the grid always advances by 1, while `frameStep` is the spacing of the
// stored frames. Frames stored at 1, 6 and 11 give 11 samples and a `frameStep` of 5. A last
// stored frame off the step is not refused here, since the samples written are evenly spaced
// regardless.
int planEveryFrameExport(const char* subcommand, const PointExportRequest& request,
                         const meshcache::PointSequenceEncoder& encoder, meshcache::SampleGrid& grid,
                         std::int32_t& frameStep)
{
    std::int64_t step = request.step;
    if (!request.stored.empty() && !request.stepGiven)
        step = meshcache::storedStep(request.stored);
    // A step beyond int32 lies between two frames far apart: the node
    // plays the first of them throughout.
    frameStep = static_cast<std::int32_t>(step > INT32_MAX ? INT32_MAX : step);
    grid.firstFrame = request.range.first;
    grid.step = 1;
    grid.count = request.range.count();
    std::string refusal;
    if (!encoder.acceptsGrid(grid, refusal))
        return reportUsage(subcommand, refusal);
    return kExitOk;
}

PointExportOutcome writePointSequence(const std::string& output, const meshcache::SampleGrid& grid,
                                      const SampleReader& read, meshcache::PointSequenceEncoder& encoder)
{
    PointExportOutcome outcome;
    std::vector<meshcache::CachePoint> points;
    std::string firstFile;
    // Read before the output is begun: the encoder's begin needs the point count, and an
    // unreadable first frame or a refused count then ends the export without touching the output.
    if (!read(grid.firstFrame, points, outcome.file, outcome.error))
        return outcome;
    firstFile = outcome.file;
    if (!encoder.acceptsPointCount(points.size(), outcome.error))
        return outcome;
    outcome.pointCount = points.size();

    // Names the input being read, so a failure inside the callback can be put down to it. While
    // empty, the output is what failed.
    std::string failedFile;
    const meshcache::FileWriteStatus written =
        meshcache::writeFileAtomically(output, [&](std::FILE* out, std::string& writeError) {
            if (!encoder.begin(out, grid, outcome.pointCount, writeError))
                return false;
            for (std::int64_t i = 0; i < grid.count; ++i) {
                // Sample 0 is still in `points` from the read above; reading it again would only
                // repeat the work.
                if (i > 0) {
                    if (!read(static_cast<std::int32_t>(grid.frame(i)), points, failedFile, writeError))
                        return false;
                    // The count was already given to begin, so a later frame with a different one
                    // cannot be encoded. The message compares it with `firstFile`, while
                    // `failedFile` names the frame that differs.
                    if (points.size() != outcome.pointCount) {
                        writeError = "holds " + std::to_string(points.size()) + " points, " + firstFile + " holds " +
                                     std::to_string(outcome.pointCount);
                        return false;
                    }
                }
                if (!encoder.sample(out, points, writeError))
                    return false;
            }
            // All inputs have been read by now, so a failure in end or in finishing the file
            // belongs to the output and not to the last frame read.
            failedFile.clear();
            return encoder.end(out, writeError);
        });
    outcome.written = written.ok();
    if (!outcome.written) {
        outcome.file = failedFile.empty() ? output : failedFile;
        outcome.error = meshcache::describe(written);
    }
    return outcome;
}

int reportPointExport(const std::string& output, const meshcache::SampleGrid& grid, const PointExportOutcome& outcome)
{
    if (!outcome.written)
        return reportFailure(outcome.file, outcome.error);
    std::printf("%s: %lld samples of %llu points, frames %d to %d every %d\n", output.c_str(),
                static_cast<long long>(grid.count), static_cast<unsigned long long>(outcome.pointCount),
                static_cast<int>(grid.firstFrame), static_cast<int>(grid.lastFrame()), static_cast<int>(grid.step));
    return kExitOk;
}

int runPointExport(const char* subcommand, const Arguments& args, OutputKind kind,
                   meshcache::PointSequenceEncoder& encoder)
{
    PointExportRequest request;
    if (int status = readPointExportRequest(subcommand, args, request))
        return status;
    meshcache::SampleGrid grid;
    // Set and used only with --every-frame; the plain export takes its step from the grid.
    std::int32_t frameStep = 1;
    if (int status = request.everyFrame ? planEveryFrameExport(subcommand, request, encoder, grid, frameStep)
                                        : planPointExport(subcommand, request, encoder, grid)) {
        return status;
    }
    // The guard must know every input before checkOutput runs, and checkOutput must pass before
    // writePointSequence creates anything.
    OutputGuard guard(subcommand, kind, args);
    if (int status = guard.checkOutputWord(request.output, ".mcf"))
        return status;
    // The files read: each frame's, or with --every-frame the stored frames
    // each frame's playback reads.
    std::set<std::int32_t> inputs;
    for (std::int64_t i = 0; i < grid.count; ++i) {
        const auto frame = static_cast<std::int32_t>(grid.frame(i));
        if (!request.everyFrame) {
            inputs.insert(frame);
            continue;
        }
        // The arguments must match those given to playedFrameReader below, or the guard would list
        // other files than the ones playback opens.
        const meshcache::FrameSample sample =
            meshcache::chooseFrames(frame, request.range.first, request.range.last, frameStep);
        inputs.insert(sample.sampleFrame);
        if (sample.useNext)
            inputs.insert(sample.nextFrame);
    }
    // Neighbouring frames share their stored samples, and the set keeps one of each: frames 1 to
    // 11 played from 1, 6 and 11 add three files, not one or two per frame.
    for (const std::int32_t frame : inputs)
        guard.addInput(meshcache::frameFileName(request.prefix, frame));
    if (int status = guard.checkOutput(request.output))
        return status;
    const SampleReader read =
        request.everyFrame ? playedFrameReader(request.prefix, request.range.first, request.range.last, frameStep)
                           : frameFileReader(request.prefix);
    const PointExportOutcome outcome = writePointSequence(request.output, grid, read, encoder);
    return reportPointExport(request.output, grid, outcome);
}

}  // namespace mcf
