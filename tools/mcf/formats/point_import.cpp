/*
 * Turns a point-sequence file into one cache file per sample: a mesh supplies the topology, and
 * each sample replaces its points. runPointImport drives the whole path: it reads the arguments
 * into a PointImportRequest, opens the input, has planPointImport fill the topology and the
 * sequence contents, checks the output names, and lets writeImportedFrames walk the samples. The
 * decoder and the open stream carry state from step to step, so begin, one sample call per frame
 * and end must follow in that order on the same stream. A step that fails has already reported
 * why, and its status is passed on unchanged.
 */
#include "formats/point_import.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/cache_output.h"
#include "cli/diagnostics.h"
#include "cli/output_guard.h"
#include "cli/subcommands.h"
#include "sequences/sequence_seal.h"
#include "meshcache/atomic_file.h"
#include "formats/obj_input.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"

namespace mcf {

// The decoder is asked only for its name here, for the message about swapped files; no file is
// opened.
int readPointImportRequest(const char* subcommand, const Arguments& args, const char* inputExtension,
                           const meshcache::PointSequenceDecoder& decoder, PointImportRequest& request)
{
    // Cleared first, so that a request used before keeps nothing from its last use when one of the
    // checks below returns early.
    request = PointImportRequest{};
    if (args.positionals().size() != 1)
        return reportUsage(subcommand, std::string("expects exactly one IN") + inputExtension);
    const std::string* topology = args.value("topology");
    if (topology == nullptr)
        return reportUsage(subcommand, "--topology FILE.mcf (or FILE.obj) is required");
    const std::string* prefix = args.value("output");
    if (prefix == nullptr)
        return reportUsage(subcommand, "-o PREFIX is required");
    request.input = args.positionals().front();
    request.topology = *topology;
    request.prefix = *prefix;
    // Read the other way round, a cache's header passes for the format's
    // counts and the error would speak of gigabytes missing.
    if (endsWithIgnoringCase(request.input, ".mcf") || endsWithIgnoringCase(request.topology, inputExtension)) {
        // Either sign is enough. With ".pc2" as the extension, an IN of a.mcf is refused whatever
        // the topology is, and so is --topology b.pc2 whatever IN is. An IN with some third ending
        // passes, since only these two mix-ups are looked for.
        return reportUsage(subcommand, "'" + request.input + "' should be the " + decoder.name() +
                                           " file and --topology '" + request.topology +
                                           "' the cache file (are they swapped?)");
    }
    return kExitOk;
}

// The topology comes first because the point count it gives is what the sequence is measured
// against. On success the decoder has read its header and `contents` lists the frames, ready for
// writeImportedFrames.
int planPointImport(const PointImportRequest& request, std::FILE* in, meshcache::PointSequenceDecoder& decoder,
                    CacheFileReport& topology, meshcache::PointSequenceContents& contents)
{
    // The OBJ a user has of the mesh serves as well as a cache file.
    if (isObjFile(request.topology)) {
        // An OBJ file does not go through inspectCacheFile, so the report is put together by hand
        // from what the later steps use: the path, the frame and the variant.
        topology = CacheFileReport{};
        topology.path = request.topology;
        FrameFailure failure;
        if (!readObjFile(request.topology, 1, topology.frame, failure))
            return reportFailure(failure.file, failure.message);
        // writeImportedFrames writes each frame in this variant, so an OBJ gives Mesh files while
        // a cache file passes on the variant its inspection reported.
        topology.variant = CacheVariant::Mesh;
    } else {
        topology = inspectCacheFile(request.topology);
        if (!topology.valid())
            return reportFailure(request.topology, firstProblem(topology));
    }
    // The overload that takes an error code does not throw for a file system error, so a failed
    // query ends in a report like the other failures.
    std::error_code sizeError;
    const auto fileSize = std::filesystem::file_size(request.input, sizeError);
    if (sizeError)
        return reportFailure(request.input, "cannot tell its size: " + sizeError.message());
    std::string error;
    if (!decoder.begin(in, fileSize, contents, error))
        return reportFailure(request.input, error);
    const std::size_t pointCount = topology.frame.points.size();
    // The samples go into the topology's own frame, whose other data stays as it was read. With
    // another number of points, say 8 against a mesh of 9, that data would no longer fit the
    // points.
    if (contents.pointCount != pointCount) {
        return reportFailure(request.input, "holds " + std::to_string(contents.pointCount) + " points per sample, " +
                                                request.topology + " holds " + std::to_string(pointCount));
    }
    return kExitOk;
}

// The one frame in `topology` is reused for every sample, so the caller's report ends up holding
// the points of the last sample read, not those of the topology file.
int writeImportedFrames(const PointImportRequest& request, std::FILE* in, meshcache::PointSequenceDecoder& decoder,
                        CacheFileReport& topology, const meshcache::PointSequenceContents& contents,
                        const std::function<bool(std::size_t sample)>& keep)
{
    meshcache::CacheFrame& mesh = topology.frame;
    std::string error;
    for (std::size_t i = 0; i < contents.frames.size(); ++i) {
        const std::int32_t frame = contents.frames[i];
        // Read before `keep` is asked, even for a frame that will be skipped: the decoder moves
        // through the stream sample by sample, and leaving one unread would give its points to the
        // next frame.
        if (!decoder.sample(in, mesh.points, error))
            return reportFailure(request.input, error);
        // `keep` may be an empty function, and calling one throws, hence the test before the call.
        if (keep && keep(i))
            continue;
        const std::string name = meshcache::frameFileName(request.prefix, frame);
        const meshcache::FileWriteStatus written =
            meshcache::writeFileAtomically(name, [&](std::FILE* out, std::string& writeError) {
                return writeCacheVariant(out, mesh, topology.variant, writeError);
            });
        if (!written)
            return reportFailure(name, meshcache::describe(written));
    }
    // Runs only once all samples are consumed. A failure here comes after the frames were written,
    // and runPointImport then returns before it seals the sequence.
    if (!decoder.end(in, error))
        return reportFailure(request.input, error);
    return kExitOk;
}

int runPointImport(const char* subcommand, const Arguments& args, const char* inputExtension,
                   meshcache::PointSequenceDecoder& decoder)
{
    PointImportRequest request;
    // Any nonzero status ends the call, here and in the steps below, which relies on kExitOk being
    // 0.
    if (int status = readPointImportRequest(subcommand, args, inputExtension, decoder, request))
        return status;
    OutputGuard guard(subcommand, OutputKind::Cache, args);
    if (int status = guard.checkOutputWord(request.prefix, inputExtension))
        return status;
    // Both files are made known to the guard before checkOutputs is called below.
    guard.addInput(request.input);
    guard.addInput(request.topology);

    std::string openError;
    std::FILE* in = openInputFile(request.input, openError);
    if (in == nullptr)
        return reportFailure(request.input, openError);
    // Closes the input on every path out of this call.
    struct Closer {
        // Declared only after the null check above, so the destructor always has an open stream to
        // close.
        std::FILE* stream;
        ~Closer() { std::fclose(stream); }
    } closer{in};

    CacheFileReport topology;
    meshcache::PointSequenceContents contents;
    if (int status = planPointImport(request, in, decoder, topology, contents))
        return status;
    // This check has to wait for the plan, because the frame numbers that make up the output names
    // come from the sequence's header. It still comes before the first write.
    if (int status = guard.checkOutputs(static_cast<std::int64_t>(contents.frames.size()), [&](std::int64_t i) {
            return meshcache::frameFileName(request.prefix, contents.frames[static_cast<std::size_t>(i)]);
        })) {
        return status;
    }
    // Sealed with its record as every writer of a sequence: unsealed before
    // the first frame, sealed once all are written. Frames at irregular
    // times fill no grid, and a record could not say which were meant.
    const std::vector<std::int32_t>& frames = contents.frames;
    // The front and back of an empty list may not be read, so a sequence without frames gets a
    // default grid.
    const meshcache::FrameGrid grid =
        frames.empty() ? meshcache::FrameGrid{}
                       : meshcache::FrameGrid{frames.front(), frames.back(), meshcache::storedStep(frames)};
    // A grid is taken only if it has as many places as there are frames. Frames 1, 3, 5 in steps
    // of 2 fill a grid of 3. Frames 1, 2, 5 on a grid from 1 to 5 in steps of 1 would fill 3
    // places of 5, so they are written without a record.
    const bool sealing = !frames.empty() && grid.count() == static_cast<std::int64_t>(frames.size());
    SequenceSealer sealer(request.prefix, grid, grid, std::string("mcf ") + subcommand);
    // Without a grid, --resume has no record to go by: nothing is kept and every frame is written
    // again.
    if (sealing && args.has("resume"))
        sealer.keepSoundFrames();
    std::string recordError;
    if (sealing && !sealer.begin(recordError))
        return reportFailure(sealer.recordPath(), recordError);
    // The sample index serves as the grid index, which holds because sealing requires as many grid
    // places as samples.
    const auto kept = [&](std::size_t sample) { return sealing && sealer.kept(static_cast<std::int64_t>(sample)); };
    if (int status = writeImportedFrames(request, in, decoder, topology, contents, kept))
        return status;
    if (sealing) {
        // Reached only when every frame is in place. Kept frames are passed over, and the others
        // are reported to the sealer one by one before finish.
        for (std::int64_t i = 0; i < grid.count(); ++i) {
            if (!sealer.kept(i) && !sealer.written(i, recordError))
                return reportFailure(meshcache::frameFileName(request.prefix, grid.at(i)), recordError);
        }
        bool sealed = false;
        if (!sealer.finish(sealed, recordError))
            return reportFailure(sealer.recordPath(), recordError);
    }
    // Counts the samples of the sequence, so frames kept by --resume are included.
    std::printf("%s: %d frames of %llu points\n", request.prefix.c_str(), static_cast<int>(contents.frames.size()),
                static_cast<unsigned long long>(topology.frame.points.size()));
    return kExitOk;
}

}  // namespace mcf
