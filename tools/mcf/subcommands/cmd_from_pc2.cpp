// mcf from-pc2: a Point Cache 2 file back to a cached sequence, its topology
// and UVs taken from one cache file.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/cache_inspect.h"
#include "cli/cache_output.h"
#include "cli/diagnostics.h"
#include "meshcache/atomic_file.h"
#include "meshcache/cache_frame.h"
#include "meshcache/file_names.h"
#include "cli/output_guard.h"
#include "formats/pc2_format.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

const char kHelp[] = "Usage: mcf from-pc2 IN.pc2 --topology FILE.mcf -o PREFIX\n"
                     "Writes one mesh cache file per sample of a Point Cache 2 file: the\n"
                     "polygons, vertex ids, UV ids and UVs of FILE.mcf with the sample's points.\n"
                     "Sample i goes to PREFIX.F.mcf with F = start + i * rate from the PC2\n"
                     "header, which must come out as whole frames. The PC2 file must hold as\n"
                     "many points as FILE.mcf, and exactly the bytes its header announces.\n"
                     "\n"
                     "  --topology FILE.mcf   the cache file that gives the topology and UVs\n"
                     "  -o, --output PREFIX   the prefix of the frame files\n" MCF_OUTPUT_OPTIONS_HELP "\n"
                     "Exit status: 0 on success, 1 when the PC2 file is broken or does not fit\n"
                     "the topology, or a file cannot be written, 2 on wrong usage.\n";

int run(const Arguments& args)
{
    if (args.positionals().size() != 1)
        return reportUsage("from-pc2", "expects exactly one IN.pc2");
    const std::string* topologyPath = args.value("topology");
    if (topologyPath == nullptr)
        return reportUsage("from-pc2", "--topology FILE.mcf is required");
    const std::string* prefix = args.value("output");
    if (prefix == nullptr)
        return reportUsage("from-pc2", "-o PREFIX is required");
    const std::string& input = args.positionals().front();
    // Read the other way round, a cache's header passes for PC2 counts and
    // the error would speak of gigabytes missing.
    if (endsWithIgnoringCase(input, ".mcf") || endsWithIgnoringCase(*topologyPath, ".pc2")) {
        return reportUsage("from-pc2", "'" + input + "' should be the PC2 file and --topology '" + *topologyPath +
                                           "' the cache file (are they swapped?)");
    }
    OutputGuard guard("from-pc2", OutputKind::Cache, args);
    if (int status = guard.checkOutputWord(*prefix, ".pc2"))
        return status;
    guard.addInput(input);
    guard.addInput(*topologyPath);

    CacheFileReport topology = inspectCacheFile(*topologyPath);
    if (!topology.valid())
        return reportFailure(*topologyPath, firstProblem(topology));

    std::string openError;
    std::FILE* stream = openInputFile(input, openError);
    if (stream == nullptr)
        return reportFailure(input, openError);
    // Closes the PC2 stream on every path out of this call.
    struct Closer {
        std::FILE* stream;
        ~Closer() { std::fclose(stream); }
    } closer{stream};

    std::error_code sizeError;
    const auto fileSize = std::filesystem::file_size(input, sizeError);
    if (sizeError)
        return reportFailure(input, "cannot tell its size: " + sizeError.message());
    unsigned char headerBytes[kPc2HeaderBytes] = {};
    const std::size_t headerRead = std::fread(headerBytes, 1, sizeof headerBytes, stream);
    Pc2Header header;
    std::uint64_t trailing = 0;
    std::string error;
    if (!decodePc2Header(headerBytes, headerRead < kPc2HeaderBytes ? headerRead : fileSize, header, trailing, error)) {
        return reportFailure(input, error);
    }
    if (trailing != 0)
        return reportFailure(input, std::to_string(trailing) + " bytes beyond the samples its header announces");

    const std::size_t pointCount = topology.frame.points.size();
    if (static_cast<std::size_t>(header.pointCount) != pointCount) {
        return reportFailure(input, "holds " + std::to_string(header.pointCount) + " points per sample, " +
                                        *topologyPath + " holds " + std::to_string(pointCount));
    }
    if (header.sampleCount > 0 && header.pointCount == 0) {
        // No bytes back such samples: refuse rather than write files by an
        // unbacked count.
        return reportFailure(input, "its " + std::to_string(header.sampleCount) + " samples hold no points");
    }
    if (header.sampleCount > 1 && !(header.sampleRate > 0.0f)) {
        return reportFailure(input, "sampling rate " + std::to_string(header.sampleRate) +
                                        " is not positive: the samples would share frame numbers");
    }
    // Every frame number is checked before the first file is written. The
    // count is backed by the file's size, checked above.
    std::vector<std::int32_t> frames;
    for (std::int64_t i = 0; i < header.sampleCount; ++i) {
        std::int32_t frame = 0;
        if (!pc2SampleFrame(header, i, frame, error))
            return reportFailure(input, error);
        // A rate below a frame puts several samples on one frame number:
        // all but the last would be written and lost.
        if (!frames.empty() && frame == frames.back()) {
            return reportFailure(input, "samples " + std::to_string(i - 1) + " and " + std::to_string(i) +
                                            " both land on frame " + std::to_string(frame) + " (sampling rate " +
                                            std::to_string(header.sampleRate) + ")");
        }
        frames.push_back(frame);
    }
    if (int status = guard.checkOutputs(static_cast<std::int64_t>(frames.size()), [&](std::int64_t i) {
            return meshcache::frameFileName(*prefix, frames[static_cast<std::size_t>(i)]);
        })) {
        return status;
    }

    std::vector<unsigned char> bytes(pointCount * kPc2PointBytes);
    meshcache::CacheFrame& mesh = topology.frame;
    for (std::int64_t i = 0; i < header.sampleCount; ++i) {
        if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
            return reportFailure(input, "truncated inside sample " + std::to_string(i));
        }
        decodePc2Points(bytes.data(), pointCount, mesh.points);
        const std::string name = meshcache::frameFileName(*prefix, frames[static_cast<std::size_t>(i)]);
        const meshcache::FileWriteStatus written =
            meshcache::writeFileAtomically(name, [&](std::FILE* out, std::string& writeError) {
                return writeCacheVariant(out, mesh, topology.variant, writeError);
            });
        if (!written)
            return reportFailure(name, meshcache::describe(written));
    }
    std::printf("%s: %d frames of %llu points\n", prefix->c_str(), static_cast<int>(header.sampleCount),
                static_cast<unsigned long long>(pointCount));
    return kExitOk;
}

}  // namespace

Subcommand fromPc2Subcommand()
{
    return Subcommand{"from-pc2", "write a Point Cache 2 file as cache files, with the topology of one", kHelp,
                      withOutputOptions({{"topology", 0, true}, {"output", 'o', true}}), run};
}

}  // namespace mcf
