// mcf to-pc2: a cached sequence as one Point Cache 2 file, the format other
// packages' mesh cache readers take.
#include <cerrno>
#include <cstdio>

#include "cli/diagnostics.h"
#include "meshcache/atomic_file.h"
#include "meshcache/cache_io.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"
#include "cli/output_guard.h"
#include "formats/pc2_format.h"
#include "sequences/sequence_options.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

const char kHelp[] =
    "Usage: mcf to-pc2 PREFIX [--frames A-B] [--step S] -o OUT.pc2\n"
    "Writes the points of the cache files PREFIX.F.mcf, for F = A, A+S, ... up\n"
    "to B, as one Point Cache 2 file: start frame A, sampling rate S frames per\n"
    "sample, one sample per file, points as 32-bit floats. Every file must hold\n"
    "as many points as the first. Topology and UVs are not part of PC2; keep\n"
    "one cache file for them (see 'mcf from-pc2 --topology').\n"
    "\n"
    "  --frames A-B   the frames, both included; either may be negative (-3-5)\n"
    "                 (default: from the first to the last frame on disk)\n"
    "  --step S       store every S-th frame (default 1; without --frames, the\n"
    "                 step the frames on disk were stored at, refused when\n"
    "                 their last frame is off that step, as PC2 samples are\n"
    "                 evenly spaced)\n"
    "  -o, --output   the PC2 file to write; it appears whole or not at all\n" MCF_OUTPUT_OPTIONS_HELP "\n"
    "Exit status: 0 on success, 1 when a file is missing, broken or holds\n"
    "another point count (or the first holds no points, which PC2 cannot carry\n"
    "back), or the output cannot be written, 2 on wrong usage.\n";

// Frame numbers beyond this lose their units digit as float32.
constexpr std::int32_t kLargestExactFloatFrame = 1 << 24;

bool readPoints(const std::string& path, std::vector<meshcache::CachePoint>& points, std::string& error)
{
    std::FILE* stream = openInputFile(path, error);
    if (stream == nullptr)
        return false;
    const meshcache::CacheStatus status = meshcache::readCachePoints(stream, points);
    std::fclose(stream);
    if (!status)
        error = meshcache::describe(status);
    return status.ok();
}

int run(const Arguments& args)
{
    if (args.positionals().size() != 1)
        return reportUsage("to-pc2", "expects exactly one PREFIX");
    const std::string* output = args.value("output");
    if (output == nullptr)
        return reportUsage("to-pc2", "-o OUT.pc2 is required");
    std::int32_t step = 1;
    if (const std::string* text = args.value("step")) {
        if (!parseInt32(*text, step) || step < 1) {
            return reportUsage("to-pc2", "--step expects a whole number of 1 or more, not '" + *text + "'");
        }
    }
    FrameRange range;
    std::vector<std::int32_t> stored;
    if (int status = readFramesOrStored("to-pc2", args, args.positionals().front(), range, stored))
        return status;
    // The frames on disk give the step they were stored at, unless told.
    if (!stored.empty() && !args.has("step")) {
        // Beyond int32 only between two frames far outside what PC2 can
        // number, which the check below refuses.
        const std::int64_t onDisk = meshcache::storedStep(stored);
        step = static_cast<std::int32_t>(onDisk > INT32_MAX ? INT32_MAX : onDisk);
        // PC2 holds evenly spaced samples: a capture's last frame short of
        // its step has no place there.
        if (meshcache::endsShortOfStep(stored, onDisk)) {
            const std::int32_t gridLast = stored[stored.size() - 2];
            return reportFailure(args.positionals().front(),
                                 "frames are stored every " + std::to_string(onDisk) + " frames but the last, " +
                                     std::to_string(stored.back()) +
                                     ", is off that step (PC2 holds evenly spaced "
                                     "samples): give --frames " +
                                     std::to_string(range.first) + "-" + std::to_string(gridLast) + " --step " +
                                     std::to_string(onDisk));
        }
    }
    if (range.first < -kLargestExactFloatFrame || range.last > kLargestExactFloatFrame) {
        return reportUsage("to-pc2", "PC2 keeps frame numbers as 32-bit floats: use frames within +-16777216");
    }
    const std::string& prefix = args.positionals().front();
    const std::int64_t samples = (range.count() - 1) / step + 1;
    OutputGuard guard("to-pc2", OutputKind::Pc2, args);
    if (int status = guard.checkOutputWord(*output, ".mcf"))
        return status;
    for (std::int64_t i = 0; i < samples; ++i) {
        guard.addInput(meshcache::frameFileName(prefix, static_cast<std::int32_t>(range.first + i * step)));
    }
    if (int status = guard.checkOutput(*output))
        return status;

    // The first file fixes the point count the header announces.
    std::vector<meshcache::CachePoint> points;
    std::string error;
    const std::string firstName = meshcache::frameFileName(prefix, range.first);
    if (!readPoints(firstName, points, error))
        return reportFailure(firstName, error);
    const std::size_t pointCount = points.size();
    // Samples of no points would make a file whose samples nothing backs,
    // which from-pc2 rightly refuses: write none.
    if (pointCount == 0) {
        return reportFailure(firstName, "holds no points, and PC2 samples of no points cannot be read back: "
                                        "nothing written");
    }

    Pc2Header header;
    header.pointCount = static_cast<std::int32_t>(pointCount);
    header.startFrame = static_cast<float>(range.first);
    header.sampleRate = static_cast<float>(step);
    header.sampleCount = static_cast<std::int32_t>(samples);

    std::string failedFile;
    const meshcache::FileWriteStatus written =
        meshcache::writeFileAtomically(*output, [&](std::FILE* out, std::string& writeError) {
            unsigned char headerBytes[kPc2HeaderBytes];
            encodePc2Header(header, headerBytes);
            std::fwrite(headerBytes, 1, sizeof headerBytes, out);
            std::vector<unsigned char> bytes;
            for (std::int64_t i = 0; i < samples; ++i) {
                const auto frame = static_cast<std::int32_t>(range.first + i * step);
                if (i > 0) {
                    const std::string name = meshcache::frameFileName(prefix, frame);
                    if (!readPoints(name, points, writeError)) {
                        failedFile = name;
                        return false;
                    }
                    if (points.size() != pointCount) {
                        failedFile = name;
                        writeError = "holds " + std::to_string(points.size()) + " points, " + firstName + " holds " +
                                     std::to_string(pointCount);
                        return false;
                    }
                }
                encodePc2Points(points, bytes);
                if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
                    writeError = "write failed: " + systemErrorText(errno);
                    return false;
                }
            }
            return true;
        });
    if (!written)
        return reportFailure(failedFile.empty() ? *output : failedFile, meshcache::describe(written));
    std::printf("%s: %lld samples of %llu points, frames %d to %d every %d\n", output->c_str(),
                static_cast<long long>(samples), static_cast<unsigned long long>(pointCount),
                static_cast<int>(range.first), static_cast<int>(range.first + (samples - 1) * step),
                static_cast<int>(step));
    return kExitOk;
}

}  // namespace

Subcommand toPc2Subcommand()
{
    return Subcommand{"to-pc2", "write a cached sequence's points as a Point Cache 2 file", kHelp,
                      withOutputOptions({{"frames", 0, true}, {"step", 0, true}, {"output", 'o', true}}), run};
}

}  // namespace mcf
