/*
 * Reconciles --frames and --range into two grids, the whole sequence and this run's part of it,
 * and turns sets of frames back into spans and message text. readFrameSelection parses both
 * options with parseFrameGrid, checks size, steps and bounds in that order, and has gridPart cut
 * the part out of the whole. gridRuns builds the kind of span list that framesText prints.
 */
#include "sequences/frame_selection.h"

#include "cli/diagnostics.h"

namespace mcf {

namespace {

const char kFormHelp[] = "A-B or A-BxN with A <= B and N at least 1 (either end may be negative, as in -3-5)";

}  // namespace

bool parseFrameGrid(const std::string& text, meshcache::FrameGrid& grid)
{
    std::string span = text;
    std::int64_t step = 1;
    // "1-100x10" splits into the span "1-100" and the step 10; without an 'x' the step stays 1.
    const std::size_t x = text.find('x');
    if (x != std::string::npos) {
        std::int32_t n = 0;
        // The sign tests refuse "x+5" even if parseInt32 takes it. Indexing x + 1 is valid even
        // when 'x' ends the text, as a std::string may be read at its size().
        if (!parseInt32(text.substr(x + 1), n) || n < 1 || text[x + 1] == '+' || text[x + 1] == '-')
            return false;
        step = n;
        span = text.substr(0, x);
    }
    FrameRange range;
    if (!parseFrameRange(span, range))
        return false;
    grid = meshcache::FrameGrid{range.first, range.last, step};
    return true;
}

int readFrameSelection(const char* subcommand, const Arguments& args, bool required, FrameSelection& selection)
{
    selection = FrameSelection();
    const std::string* framesText = args.value("frames");
    const std::string* rangeText = args.value("range");
    meshcache::FrameGrid frames;
    meshcache::FrameGrid whole;
    if (framesText != nullptr && !parseFrameGrid(*framesText, frames))
        return reportUsage(subcommand, std::string("--frames expects ") + kFormHelp + ", not '" + *framesText + "'");
    if (rangeText != nullptr && !parseFrameGrid(*rangeText, whole))
        return reportUsage(subcommand, std::string("--range expects ") + kFormHelp + ", not '" + *rangeText + "'");
    if (framesText == nullptr && rangeText == nullptr) {
        return required ? reportUsage(subcommand, "--frames A-B is required") : kExitOk;
    }
    selection.given = true;
    // Without --range, --frames is itself the whole sequence, so the limit applies to whichever
    // option names the sequence.
    const meshcache::FrameGrid& sequence = rangeText != nullptr ? whole : frames;
    if (sequence.count() > meshcache::kLargestRecordedRange) {
        return reportUsage(subcommand, std::string(rangeText != nullptr ? "--range" : "--frames") + " names " +
                                           std::to_string(sequence.count()) + " frames; a sequence holds at most " +
                                           std::to_string(meshcache::kLargestRecordedRange));
    }
    if (rangeText == nullptr) {
        selection.whole = selection.frames = frames;
        return kExitOk;
    }
    if (framesText == nullptr) {
        selection.whole = selection.frames = whole;
        return kExitOk;
    }
    // The text is searched because a parsed step of 1 cannot tell "x1" from no step at all: "x1"
    // against "x5" is a conflict, while a missing step gives way to the other option's.
    const bool frameStep = framesText->find('x') != std::string::npos;
    const bool rangeStep = rangeText->find('x') != std::string::npos;
    if (frameStep && rangeStep && frames.step != whole.step) {
        return reportUsage(subcommand,
                           "--frames " + *framesText + " and --range " + *rangeText + " give different steps");
    }
    // The stride is taken from --frames but still counted from the start of --range. With --range
    // 1-100 and --frames 50-60x5 the grid runs 1, 6, 11 and so on, so the frames within 50-60 are
    // 51 and 56, not 50, 55 and 60.
    if (frameStep)
        whole.step = frames.step;
    if (frames.first < whole.first || frames.last > whole.last) {
        return reportUsage(subcommand, "--frames " + *framesText + " lies outside --range " + *rangeText);
    }
    // A chunk can lie inside the range and still miss its grid: --range 1-100x10 has 51 and 61,
    // but nothing in 52-58.
    if (!meshcache::gridPart(whole, frames.first, frames.last, selection.frames)) {
        return reportUsage(subcommand,
                           "--frames " + *framesText + " holds no frame of --range " + *rangeText + " on its step");
    }
    selection.whole = whole;
    return kExitOk;
}

// An unwanted index closes the current span and the next wanted one opens another. For the grid
// 1-9x2 with all but 5 wanted, the result is 1-3 and 7-9. Spans keep the grid's step, so their
// count() is in grid frames.
std::vector<meshcache::FrameGrid> gridRuns(const meshcache::FrameGrid& grid,
                                           const std::function<bool(std::int64_t index)>& wanted)
{
    std::vector<meshcache::FrameGrid> runs;
    bool open = false;
    for (std::int64_t i = 0; i < grid.count(); ++i) {
        if (!wanted(i)) {
            open = false;
            continue;
        }
        const std::int32_t frame = grid.at(i);
        if (open) {
            runs.back().last = frame;
        } else {
            runs.push_back(meshcache::FrameGrid{frame, frame, grid.step});
            open = true;
        }
    }
    return runs;
}

std::string framesText(const std::vector<meshcache::FrameGrid>& runs)
{
    constexpr std::size_t kShown = 10;
    std::int64_t frames = 0;
    // The total decides between "frame" and "frames", so a single span such as 5-6 still takes the
    // plural.
    for (const meshcache::FrameGrid& run : runs)
        frames += run.count();
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < runs.size() && i < kShown; ++i) {
        const meshcache::FrameGrid& run = runs[i];
        parts.push_back(run.first == run.last ? std::to_string(run.first)
                                              : std::to_string(run.first) + "-" + std::to_string(run.last));
    }
    // The remainder joins the list as its last part, so the loop below puts "and" before it: 13
    // spans print as ten, then "and 3 more runs".
    if (runs.size() > kShown)
        parts.push_back(std::to_string(runs.size() - kShown) + " more runs");
    std::string text = frames == 1 ? "frame " : "frames ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

}  // namespace mcf
