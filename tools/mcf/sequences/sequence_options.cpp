/*
 * Reads the options that sequence conversions share and runs a whole conversion, of one file or
 * many frames, through the caller's convert function. runFileConversion parses, settles which
 * frames to work on, checks the outputs and then the inputs, and only then converts, so a refusal
 * comes before the first frame is written. A frame goes by three numbers on the way: its frame
 * number, its index among the chosen frames, and its position in the list still to be written. A
 * zero status means go on; any other has been reported already and is passed up.
 */
#include "sequences/sequence_options.h"

#include <filesystem>
#include <system_error>

#include "cli/diagnostics.h"
#include "sequences/frame_pattern.h"
#include "sequences/frame_selection.h"
#include "sequences/sequence_seal.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"

namespace mcf {

bool isRegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// An optional --frames that is absent also gives kExitOk, so the status alone does not tell
// whether range was filled in. Callers must look at given first; without the option, range is left
// as it was.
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
    // Cleared first so that a reused vector holds no old frames when --frames is given: a
    // non-empty stored is how a caller knows that the frames came from disk.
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
    // front and back are valid only because the empty scan has returned above. Frames 3, 5 and 9
    // give the range 3 to 9, which also spans frames that are not there.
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
    // The tests run left to right, so count matters only after a successful parse. The lower bound
    // also keeps an explicit 0 from being taken for the not-given value, for which
    // runFileConversion picks a count itself.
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

std::vector<OptionSpec> withSequenceOptions(std::vector<OptionSpec> options, bool writesCaches)
{
    options.push_back({"frames", 0, true});
    options.push_back({"partial", 0, false});
    if (writesCaches) {
        options.push_back({"range", 0, true});
        options.push_back({"resume", 0, false});
    }
    return options;
}

namespace {

// Lists the frames whose input is not there, once, as spans; kExitOk when
// all are there or --partial lets the run go on without them.
int checkInputsExist(const char* subcommand, const Arguments& args, const meshcache::FrameGrid& frames,
                     const std::string& inputWord, const std::function<std::string(std::int32_t)>& inputName,
                     std::vector<char>& absent)
{
    // One byte per grid index, 1 where the input is absent. The caller passes its skip list here,
    // so under --partial these frames drop out of the work directly.
    absent.assign(static_cast<std::size_t>(frames.count()), 0);
    bool any = false;
    for (std::int64_t i = 0; i < frames.count(); ++i) {
        if (!isRegularFile(inputName(frames.at(i)))) {
            absent[static_cast<std::size_t>(i)] = 1;
            any = true;
        }
    }
    if (!any)
        return kExitOk;
    // Neighbouring absent indexes are joined so that a long hole reads as one span. With indexes
    // 4, 5, 6 and 9 absent there are two runs, and missing adds up to 4.
    const std::vector<meshcache::FrameGrid> runs =
        gridRuns(frames, [&](std::int64_t i) { return absent[static_cast<std::size_t>(i)] != 0; });
    std::int64_t missing = 0;
    for (const meshcache::FrameGrid& run : runs)
        missing += run.count();
    const std::string text = framesText(runs) + " of " + inputWord + (missing == 1 ? " does" : " do") + " not exist";
    if (args.has("partial")) {
        reportWarning(subcommand, text + "; --partial: the others are written");
        return kExitOk;
    }
    return reportFailure(subcommand, text + "; nothing written (--partial writes the others)");
}

}  // namespace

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

    FrameSelection selection;
    if (int status = readFrameSelection(subcommand, args, false, selection))
        return status;
    bool sequence = selection.given;
    unsigned threads = 0;
    if (int status = readJobCount(subcommand, args, threads))
        return status;

    const bool placeholderInInput = placeholderSide == PlaceholderSide::Input;
    // A cache PREFIX (not a file) with an output pattern is a sequence: its
    // frames default to those on disk, gaps skipped.
    std::vector<std::int32_t> stored;
    if (!sequence && !placeholderInInput && FramePattern::hasPlaceholder(output) && !isRegularFile(input)) {
        FrameRange range;
        // Only stored is used afterwards. A prefix without frames ends the run here, so stored is
        // never empty once sequence is set from disk, and stored.empty() further down means that
        // the frames came from --frames.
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
        sequence = true;
    }
    OutputGuard guard(subcommand, formats.outputKind, args);
    if (int status = guard.checkOutputWord(output, formats.inputExtension))
        return status;
    if (!sequence) {
        for (const char* option : {"resume", "partial", "range"}) {
            if (args.has(option))
                return reportUsage(subcommand, std::string("--") + option + " is for a sequence: give --frames A-B");
        }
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
    // Frames found on disk are recorded on the grid they lie on, gaps and
    // all: a record of them says which frames of that grid were missing.
    if (!stored.empty()) {
        selection.whole = meshcache::FrameGrid{stored.front(), stored.back(), meshcache::storedStep(stored)};
        selection.frames = selection.whole;
    }
    // Frames by index: the selection's, or the ones found on disk.
    const meshcache::FrameGrid& grid = selection.frames;
    // With gaps on disk, count is smaller than grid.count(). Loops must go by count and frameAt,
    // since grid.at would also yield the missing frames.
    const std::int64_t count = stored.empty() ? grid.count() : static_cast<std::int64_t>(stored.size());
    auto frameAt = [&](std::int64_t index) {
        return stored.empty() ? grid.at(index) : stored[static_cast<std::size_t>(index)];
    };
    for (std::int64_t i = 0; i < count; ++i)
        guard.addInput(inputName(frameAt(i)));
    if (int status = guard.checkOutputs(count, [&](std::int64_t i) { return outputName(frameAt(i)); }))
        return status;
    // Which frames are left out (input absent under --partial, or kept by
    // --resume): 1 for those.
    std::vector<char> skipped(static_cast<std::size_t>(count), 0);
    // Frames found on disk were just seen there, so only a given selection needs this check. In
    // that case index and grid index are the same, which lets checkInputsExist fill skipped as it
    // stands.
    if (stored.empty()) {
        const std::string inputText = placeholderInInput ? input : input + ".F.mcf";
        if (int status = checkInputsExist(subcommand, args, grid, inputText, inputName, skipped))
            return status;
    }
    // Only a cache prefix is sealed: the other formats have no record. Nor
    // are frames found on disk with gaps on their step: nothing says which
    // were meant. The sealer counts frames by their place on the grid.
    const bool filledGrid = stored.empty() || static_cast<std::int64_t>(stored.size()) == grid.count();
    const bool sealing = placeholderInInput && formats.outputKind == OutputKind::Cache && filledGrid;
    if (placeholderInInput && formats.outputKind == OutputKind::Cache && !filledGrid) {
        reportNote(output, "the input frames on disk have gaps on their step, so no record seals the output; "
                           "--frames A-B --partial records the range meant");
    }
    SequenceSealer sealer(output, selection.whole, grid, std::string("mcf ") + subcommand);
    auto gridIndex = [&](std::int64_t index) { return stored.empty() ? index : grid.indexOf(frameAt(index)); };
    if (sealing && args.has("resume")) {
        sealer.keepSoundFrames();
        // Or-ed in, so a frame already skipped for its absent input stays skipped. If its earlier
        // output was kept, it still counts towards the seal, because its slot in the sealer is
        // filled.
        for (std::int64_t i = 0; i < count; ++i)
            skipped[static_cast<std::size_t>(i)] |= sealer.kept(gridIndex(i)) ? 1 : 0;
    }
    std::vector<std::int64_t> work;
    for (std::int64_t i = 0; i < count; ++i) {
        if (!skipped[static_cast<std::size_t>(i)])
            work.push_back(i);
    }
    const std::int64_t todo = static_cast<std::int64_t>(work.size());
    // This must follow keepSoundFrames, which reads the records already on disk and fills the
    // slots this unsealed record lists. It must also come before the first convert, so that a run
    // cut short leaves its record.
    if (sealing && !sealer.begin(error))
        return reportFailure(sealer.recordPath(), error);
    if (threads == 0 && todo > 0) {
        std::error_code sizeError;
        // The first input still to be read stands for the size of all of them. A size that cannot
        // be read counts as 0 and does not fail the run.
        const auto size = std::filesystem::file_size(inputName(frameAt(work.front())), sizeError);
        threads = defaultJobCount(sizeError ? 0 : static_cast<std::uint64_t>(size));
    }
    std::vector<FrameFailure> failures;
    if (todo > 0) {
        failures = runOverFrames(
            FrameRange{0, static_cast<std::int32_t>(todo - 1)},
            [&](std::int32_t j, FrameFailure& failure) {
                const std::int64_t index = work[static_cast<std::size_t>(j)];
                const std::int32_t frame = frameAt(index);
                if (!convert(inputName(frame), outputName(frame), failure))
                    return false;
                // The hash is taken from the finished output, so this has to follow convert. A
                // frame that cannot be hashed counts as failed; written fills in only the message,
                // so the file is named here.
                if (sealing && !sealer.written(gridIndex(index), failure.message)) {
                    failure.file = outputName(frame);
                    return false;
                }
                return true;
            },
            threads);
    }
    int status = reportFrameFailures(failures);
    // The record is finished even after failures, so that it lists the frames that were written
    // and --resume can build on them. An unsealed record is only a warning and leaves status
    // alone: frames left out under --partial can still end in kExitOk.
    if (sealing) {
        bool sealed = false;
        if (!sealer.finish(sealed, error))
            return reportFailure(sealer.recordPath(), error);
        if (!sealed) {
            reportWarning(sealer.recordPath(), "not sealed: some frames were not written; --resume writes them");
        }
    }
    return status;
}

}  // namespace mcf
