/*
 * Puts the outcome of a seal check into words and into JSON. describeSeal builds a headline and a
 * list of problem lines, folding changed and lost frames into spans first. writeSealJson writes
 * the figures straight from the check but takes its problem lines from describeSeal, so both forms
 * report the same problems in the same order. Without a record the text stays empty and the JSON
 * is null.
 */
#include "sequences/seal_text.h"

#include "sequences/frame_selection.h"

namespace mcf {

// A namespace-scope const is local to its file unless declared extern first; the declaration in
// the included header is what lets other files link to it.
const char kNoRecordText[] = "no record: nothing says which frames were meant";

namespace {

// Spans of consecutive frames of `grid` among `frames` (ascending, on it).
std::vector<meshcache::FrameGrid> spansOf(const meshcache::FrameGrid& grid, const std::vector<std::int32_t>& frames)
{
    std::vector<meshcache::FrameGrid> spans;
    // Not compared for the first frame, because the empty `spans` decides that case.
    std::int64_t previous = -2;
    for (const std::int32_t frame : frames) {
        // Neighbours are judged by position on the grid, not by frame number: on a grid from 1
        // with step 2, frames 1, 3 and 7 sit at 0, 1 and 3, giving the spans 1-3 and 7-7.
        const std::int64_t index = grid.indexOf(frame);
        if (!spans.empty() && index == previous + 1) {
            spans.back().last = frame;
        } else {
            spans.push_back(meshcache::FrameGrid{frame, frame, grid.step});
        }
        previous = index;
    }
    return spans;
}

// The wording follows the number of frames, not of spans, so one span of several frames still
// reads "they were". Callers skip empty lists, which would otherwise produce a sentence about no
// frames.
std::string sinceSealed(const meshcache::FrameGrid& grid, const std::vector<std::int32_t>& frames, const char* what)
{
    return framesText(spansOf(grid, frames)) + " " + what +
           (frames.size() == 1 ? " since it was sealed" : " since they were sealed");
}

std::string spanText(const meshcache::FrameGrid& span)
{
    return span.first == span.last ? std::to_string(span.first)
                                   : std::to_string(span.first) + "-" + std::to_string(span.last);
}

// The key is written for an empty list as well, so a reader finds an empty array and not a missing
// member.
void writeFrames(JsonWriter& json, const char* name, const std::vector<std::int32_t>& frames)
{
    json.key(name);
    json.beginArray(true);
    for (const std::int32_t frame : frames)
        json.value(frame);
    json.endArray();
}

}  // namespace

SealText describeSeal(const meshcache::SealCheck& check)
{
    SealText text;
    // The empty headline is the sign for "no record"; the words for that case are in
    // kNoRecordText.
    if (!check.recorded)
        return text;
    const std::string counts = std::to_string(check.present) + " of " + std::to_string(check.meant) + " frames";
    if (check.sealed()) {
        // When the frames do not all match, the headline just leaves the claim out; the changed
        // and gone lines further down carry the detail.
        text.headline = "sealed, " + counts + (check.matches() ? ", all match" : "");
    } else {
        text.headline = "not sealed: " + counts;
        // One open part with nothing unrecorded fits in the headline, as in "not sealed: 28 of 48
        // frames, stopped after 28", and adds no problem line. Otherwise each part needs its own
        // line with its own counts, such as "frames 25-48 not sealed: 4 of 24 frames, stopped
        // after 28".
        if (check.open.size() == 1 && check.unrecorded.empty()) {
            const meshcache::SealCheck::OpenPart& part = check.open.front();
            text.headline +=
                part.present == 0 ? ", none written" : ", stopped after " + std::to_string(part.stoppedAfter);
        } else {
            for (const meshcache::SealCheck::OpenPart& part : check.open) {
                text.problems.push_back(
                    "frames " + spanText(part.part) + " not sealed: " + std::to_string(part.present) + " of " +
                    std::to_string(part.part.count()) + " frames" +
                    (part.present == 0 ? ", none written" : ", stopped after " + std::to_string(part.stoppedAfter)));
            }
        }
        for (const meshcache::FrameGrid& span : check.unrecorded) {
            text.problems.push_back("no record of " + framesText({span}) +
                                    (span.count() == 1 ? ": its run" : ": their run") +
                                    " has not begun, or left no record");
        }
    }
    // From here on the lines apply to sealed and unsealed sequences alike, since a frame can
    // change or vanish in either.
    if (!check.changed.empty())
        text.problems.push_back(sinceSealed(check.range, check.changed, "changed"));
    if (!check.lost.empty())
        text.problems.push_back(sinceSealed(check.range, check.lost, "gone"));
    for (const std::string& error : check.readErrors)
        text.problems.push_back(error);
    for (const std::string& path : check.otherRanges)
        text.problems.push_back(path + ": a record of another range, left out");
    for (const std::string& unreadable : check.unreadable)
        text.problems.push_back(unreadable);
    return text;
}

void writeSealJson(JsonWriter& json, const meshcache::SealCheck& check)
{
    json.key("record");
    if (!check.recorded) {
        json.null();
        return;
    }
    json.beginObject();
    json.key("sealed");
    json.value(check.sealed());
    json.key("matches");
    json.value(check.matches());
    json.key("first");
    json.value(check.range.first);
    json.key("last");
    json.value(check.range.last);
    json.key("step");
    json.value(check.range.step);
    json.key("meant");
    json.value(check.meant);
    json.key("present");
    json.value(check.present);
    writeFrames(json, "changed", check.changed);
    writeFrames(json, "gone", check.lost);
    json.key("unrecorded");
    json.beginArray();
    for (const meshcache::FrameGrid& span : check.unrecorded) {
        // Each span is a [first, last] pair, inclusive at both ends.
        json.beginArray(true);
        json.value(span.first);
        json.value(span.last);
        json.endArray();
    }
    json.endArray();
    json.key("open");
    json.beginArray();
    for (const meshcache::SealCheck::OpenPart& part : check.open) {
        json.beginObject();
        json.key("first");
        json.value(part.part.first);
        json.key("last");
        json.value(part.part.last);
        json.key("present");
        json.value(part.present);
        json.key("stoppedAfter");
        // stoppedAfter means something only once a frame is present. Null keeps "none written"
        // apart from a stop after frame 0, which is a possible frame number.
        if (part.present > 0) {
            json.value(part.stoppedAfter);
        } else {
            json.null();
        }
        json.endObject();
    }
    json.endArray();
    // Only the problems are used, not the headline. A lone open part that describeSeal puts in its
    // headline therefore shows up in "open" but not in "problems".
    const SealText text = describeSeal(check);
    json.key("problems");
    json.beginArray();
    for (const std::string& problem : text.problems)
        json.value(problem);
    json.endArray();
    json.endObject();
}

}  // namespace mcf
