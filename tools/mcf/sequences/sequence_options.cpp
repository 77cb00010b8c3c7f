#include "sequences/sequence_options.h"

#include <filesystem>
#include <system_error>

#include "cli/diagnostics.h"
#include "sequences/frame_pattern.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"

namespace mcf {

bool isRegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

int readFrameRange(const char* subcommand, const Arguments& args, bool required, FrameRange& range, bool& given)
{
    const std::string* text = args.value("frames");
    given = text != nullptr;
    if (!given)
        return required ? reportUsage(subcommand, "--frames A-B is required") : kExitOk;
    if (!parseFrameRange(*text, range)) {
        return reportUsage(subcommand, "--frames expects A-B with A <= B (either may be negative, as in -3-5), not '" +
                                           *text + "'");
    }
    return kExitOk;
}

int readFramesOrStored(const char* subcommand, const Arguments& args, const std::string& prefix, FrameRange& range,
                       std::vector<std::int32_t>& stored)
{
    stored.clear();
    bool given = false;
    if (int status = readFrameRange(subcommand, args, false, range, given))
        return status;
    if (given)
        return kExitOk;
    meshcache::FrameScan scan = meshcache::scanFrames(prefix);
    if (!scan.listed)
        return reportFailure(prefix, "cannot list its folder (" + scan.error + ") to find its frames");
    if (scan.frames.empty()) {
        return reportFailure(prefix, "no frame files " + prefix + ".F.mcf found; give --frames A-B");
    }
    stored = std::move(scan.frames);
    range = FrameRange{stored.front(), stored.back()};
    return kExitOk;
}

int readJobCount(const char* subcommand, const Arguments& args, unsigned& threads)
{
    threads = 0;
    const std::string* text = args.value("jobs");
    if (text == nullptr)
        return kExitOk;
    std::int32_t count = 0;
    if (!parseInt32(*text, count) || count < 1 || count > 1024) {
        return reportUsage(subcommand, "--jobs expects a number from 1 to 1024, not '" + *text + "'");
    }
    threads = static_cast<unsigned>(count);
    return kExitOk;
}

int reportFrameFailures(const std::vector<FrameFailure>& failures)
{
    for (const FrameFailure& failure : failures)
        reportFailure(failure.file, failure.message);
    return failures.empty() ? kExitOk : kExitFailed;
}

int runFileConversion(const char* subcommand, const Arguments& args, const char* inputWord,
                      PlaceholderSide placeholderSide, const ConversionFormats& formats, const FileConversion& convert)
{
    const auto& words = args.positionals();
    const std::string* outputOption = args.value("output");
    if (words.empty() || words.size() > 2) {
        return reportUsage(subcommand, std::string("expects ") + inputWord + " and OUT");
    }
    if (words.size() == 2 && outputOption != nullptr)
        return reportUsage(subcommand, "OUT given twice (and -o)");
    if (words.size() == 1 && outputOption == nullptr)
        return reportUsage(subcommand, "no output given");
    const std::string& output = outputOption != nullptr ? *outputOption : words[1];
    const std::string& input = words[0];

    FrameRange range;
    bool sequence = false;
    if (int status = readFrameRange(subcommand, args, false, range, sequence))
        return status;
    unsigned threads = 0;
    if (int status = readJobCount(subcommand, args, threads))
        return status;

    const bool placeholderInInput = placeholderSide == PlaceholderSide::Input;
    // A cache PREFIX (not a file) with an output pattern is a sequence: its
    // frames default to those on disk, gaps skipped.
    std::vector<std::int32_t> stored;
    if (!sequence && !placeholderInInput && FramePattern::hasPlaceholder(output) && !isRegularFile(input)) {
        if (int status = readFramesOrStored(subcommand, args, input, range, stored))
            return status;
        sequence = true;
    }
    // An input pattern without --frames: the frames whose files are there.
    if (!sequence && placeholderInInput && FramePattern::hasPlaceholder(input) && !isRegularFile(input)) {
        FramePattern inputPattern;
        std::string error;
        if (!FramePattern::parse(input, inputPattern, error))
            return reportUsage(subcommand, error);
        if (!inputPattern.framesOnDisk(stored, error))
            return reportFailure(input, "cannot find its frames (" + error + "): give --frames A-B");
        if (stored.empty())
            return reportFailure(input, "no file matches it: give --frames A-B");
        range = FrameRange{stored.front(), stored.back()};
        sequence = true;
    }
    OutputGuard guard(subcommand, formats.outputKind, args);
    if (int status = guard.checkOutputWord(output, formats.inputExtension))
        return status;
    if (!sequence) {
        guard.addInput(input);
        if (int status = guard.checkOutput(output))
            return status;
        FrameFailure failure;
        return convert(input, output, failure) ? kExitOk : reportFailure(failure.file, failure.message);
    }

    FramePattern pattern;
    std::string error;
    if (!FramePattern::parse(placeholderInInput ? input : output, pattern, error))
        return reportUsage(subcommand, error);
    auto inputName = [&](std::int32_t frame) {
        return placeholderInInput ? pattern.expand(frame) : meshcache::frameFileName(input, frame);
    };
    auto outputName = [&](std::int32_t frame) {
        return placeholderInInput ? meshcache::frameFileName(output, frame) : pattern.expand(frame);
    };
    // Frames by index: the range's, or the ones found on disk.
    const std::int64_t count = stored.empty() ? range.count() : static_cast<std::int64_t>(stored.size());
    auto frameAt = [&](std::int64_t index) {
        return stored.empty() ? static_cast<std::int32_t>(range.first + index)
                              : stored[static_cast<std::size_t>(index)];
    };
    for (std::int64_t i = 0; i < count; ++i)
        guard.addInput(inputName(frameAt(i)));
    if (int status = guard.checkOutputs(count, [&](std::int64_t i) { return outputName(frameAt(i)); }))
        return status;
    if (threads == 0) {
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(inputName(frameAt(0)), sizeError);
        threads = defaultJobCount(sizeError ? 0 : static_cast<std::uint64_t>(size));
    }
    const FrameJob convertFrame = [&](std::int32_t frame, FrameFailure& failure) {
        return convert(inputName(frame), outputName(frame), failure);
    };
    const std::vector<FrameFailure> failures =
        stored.empty()
            ? runOverFrames(range, convertFrame, threads)
            : runOverFrames(
                  FrameRange{0, static_cast<std::int32_t>(count - 1)},
                  [&](std::int32_t index, FrameFailure& failure) { return convertFrame(frameAt(index), failure); },
                  threads);
    return reportFrameFailures(failures);
}

}  // namespace mcf
