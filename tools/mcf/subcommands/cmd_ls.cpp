// mcf ls: the cache sequences on disk, as the playback node would meet them.
#include <cstdio>

#include "cli/cache_json.h"
#include "cli/diagnostics.h"
#include "cli/json_writer.h"
#include "sequences/leftovers.h"
#include "sequences/seal_text.h"
#include "meshcache/frame_scan.h"
#include "sequences/sequence_listing.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

// MCF_JSON_NUMBERS_HELP is pasted in by string literal concatenation, so it must expand to a
// literal itself. The text promises exit status 1 as soon as one word fails, which the loop in run
// keeps by setting the status and going on.
const char kHelp[] =
    "Usage: mcf ls [--json] PREFIX|FOLDER...\n"
    "Lists the frame files PREFIX.F.mcf found on disk (F written as the node\n"
    "writes it: -5, 0, 12, never 012), or every cache in FOLDER:\n"
    "  - the range, the number of files and the stored step: the largest step\n"
    "    that every stored frame lies on, but for a last frame that falls\n"
    "    short of it (a capture with a step ends on the range's last frame;\n"
    "    the node's frameStep reads the same frames);\n"
    "  - the gaps: the frames of that grid that are missing;\n"
    "  - the counts of each run of frames whose headers agree (polygons,\n"
    "    points, face vertices, UVs), and the frames where they change;\n"
    "  - what the sequence's record says (PREFIX.mcfseq, and the records of\n"
    "    chunks, PREFIX.A-B.mcfseq): sealed or not, the frames meant and\n"
    "    found, and each frame whose size or hash differs from the record;\n"
    "  - leftover temporary files of interrupted writes ('.NAME.tmpXXXXXX'),\n"
    "    with their age and the processes that have them open; for a FOLDER\n"
    "    all of its leftovers, whatever they were to become.\n"
    "Only the 16-byte header of each frame is read, and a recorded frame\n"
    "whole for its hash.\n"
    "\n"
    "  --json   the listing as one JSON object\n"
    "\n" MCF_JSON_NUMBERS_HELP "Exit status: 0 when every PREFIX has frames and every FOLDER could be\n"
    "listed, 1 otherwise, 2 on wrong usage.\n";

// What one word of the command line led to. An error doesn't rule out leftovers: a prefix or
// folder without frames sets both, so run must read them independently.
struct Target {
    std::string word;
    std::string error;  // why nothing could be listed
    std::vector<SequenceListing> sequences;
    std::vector<meshcache::SealCheck> seals;  // one per sequence
    // Paths only. run joins those of all targets, in this order, before it inspects them.
    std::vector<std::string> leftovers;
};

// Tries the word as a prefix first, because namesFolder takes that scan as well as the word to
// decide between the two readings. Whichever branch is taken, each sequence pushed gets its seal
// pushed right after, so the same index fits both vectors.
Target scanTarget(const std::string& word)
{
    Target target;
    target.word = word;
    const meshcache::FrameScan scan = meshcache::scanFrames(word);
    if (namesFolder(word, scan)) {
        const meshcache::FolderScan folder = meshcache::scanFolder(word);
        // Nothing is known about a folder that can't be listed, so this return leaves sequences
        // and leftovers empty, unlike the empty folder below.
        if (!folder.listed) {
            target.error = "cannot list the folder: " + folder.error;
            return target;
        }
        for (const meshcache::FolderSequence& sequence : folder.sequences) {
            target.sequences.push_back(listSequence(sequence.prefix, sequence.frames));
            target.seals.push_back(meshcache::checkSequenceSeal(sequence.prefix, sequence.frames));
        }
        // An error, but no return: a folder whose only traces are interrupted writes must still
        // show them.
        if (target.sequences.empty())
            target.error = "no cache frames (NAME.F.mcf) in the folder";
        target.leftovers = folder.temporaryFiles;
        return target;
    }
    if (!scan.listed) {
        target.error = "cannot list its folder: " + scan.error;
        return target;
    }
    // As with an empty folder, the scan's temporary files are still passed on. A first write that
    // was cut short can thus give "no frame files" together with the leftover that explains it.
    if (scan.frames.empty()) {
        target.error = "no frame files " + word + ".F.mcf";
    } else {
        // Reached only with at least one frame, which writeSequenceJson counts on when it takes
        // the first and last.
        target.sequences.push_back(listSequence(word, scan.frames));
        target.seals.push_back(meshcache::checkSequenceSeal(word, scan.frames));
    }
    target.leftovers = scan.temporaryFiles;
    return target;
}

// Describes the one header that stands for the whole run of frames. When no header could be read
// its counts mean nothing, so the reason takes their place on the line.
std::string countsText(const CountRun& run)
{
    if (!run.headerRead)
        return run.error;
    const meshcache::CacheHeader& h = run.header;
    // A NURBS header is described by its vertex count alone, under another noun, as polygons and
    // UVs would mislead there.
    if (run.variant == meshcache::CacheVariant::Nurbs) {
        return "nurbs, " + std::to_string(h.vertexCount) + " control vertices";
    }
    return std::to_string(h.polygonCount) + " polygons, " + std::to_string(h.vertexCount) + " points, " +
           std::to_string(h.faceVertexCount) + " face vertices, " + std::to_string(h.uvCount) + " UVs";
}

// Gives one of three endings: why the file couldn't be inspected, why it is kept, or that no
// process holds it.
std::string leftoverText(const Leftover& leftover)
{
    if (!leftover.found)
        return leftover.path + ": " + leftover.error;
    // Ends in a comma and a space on purpose: both returns below complete the sentence.
    const std::string text = leftover.path + ": " + std::to_string(leftover.bytes) + " bytes, written " +
                             std::to_string(leftover.ageSeconds) + " s ago, ";
    if (!leftover.holders.empty())
        return text + whyKept(leftover);
    // Having no holder is not enough to promise removal. The hint at 'mcf clean' hangs on
    // removable(), so the two answers can differ for a file that nobody has open.
    return text + "held by no process" + (leftover.removable() ? ": 'mcf clean' removes it" : "");
}

// Each label is padded to 13 characters, and lines that continue an entry start with 13 blanks. A
// new label has to keep that width or the columns break.
void printSequence(const SequenceListing& listing, const meshcache::SealCheck& seal)
{
    std::printf("%s\n", listing.prefix.c_str());
    const FrameRange range = listing.range();
    std::printf("  frames     %s: %zu %s, step %lld\n", rangeText(range).c_str(), listing.frames.size(),
                listing.frames.size() == 1 ? "file" : "files", static_cast<long long>(listing.step));
    std::string gaps;
    // The step goes along with each gap because only frames on the grid are missing: with step 2,
    // a gap from 4 to 8 means 4, 6 and 8, not five frames.
    for (const FrameRange& gap : listing.gaps)
        gaps += (gaps.empty() ? "" : ", ") + rangeText(gap, listing.step);
    if (gaps.empty()) {
        std::printf("  gaps       none\n");
    } else {
        std::printf("  gaps       %s (%lld missing)\n", gaps.c_str(), static_cast<long long>(listing.missing));
    }
    // Only the first run carries the label; the loop then swaps it for blanks, so later runs line
    // up beneath.
    const char* label = "  counts     ";
    for (const CountRun& run : listing.runs) {
        std::printf("%s%s: %s\n", label, rangeText(run.frames).c_str(), countsText(run).c_str());
        label = "             ";
    }
    std::string changes;
    for (const std::int32_t frame : listing.changes)
        changes += (changes.empty() ? "" : ", ") + std::to_string(frame);
    std::printf("  changes    %s\n", changes.empty() ? "none" : ("at " + changes).c_str());
    const SealText text = describeSeal(seal);
    // The headline gives way to the fixed text when there is no record, while the problems are
    // printed in either case.
    std::printf("  record     %s\n", seal.recorded ? text.headline.c_str() : kNoRecordText);
    for (const std::string& problem : text.problems)
        std::printf("             %s\n", problem.c_str());
}

// Needs a listing with at least one frame, since front() and back() are undefined on an empty
// vector. The seal must be the one checked for this same sequence.
void writeSequenceJson(JsonWriter& json, const SequenceListing& listing, const meshcache::SealCheck& seal)
{
    json.beginObject();
    json.key("prefix");
    json.value(listing.prefix);
    writeInlineArray(json, "frames", listing.frames);
    json.key("first");
    json.value(listing.frames.front());
    json.key("last");
    json.value(listing.frames.back());
    json.key("step");
    json.value(listing.step);
    json.key("gaps");
    json.beginArray();
    for (const FrameRange& gap : listing.gaps) {
        // A gap is a pair of its ends, so a single missing frame 7 comes out as [7, 7] and readers
        // need no special case. The step is needed to tell which frames between the ends are
        // meant.
        const std::int32_t ends[] = {gap.first, gap.last};
        json.beginArray(true);
        for (const std::int32_t end : ends)
            json.value(end);
        json.endArray();
    }
    json.endArray();
    json.key("missing");
    json.value(listing.missing);
    json.key("runs");
    json.beginArray();
    for (const CountRun& run : listing.runs) {
        json.beginObject();
        json.key("first");
        json.value(run.frames.first);
        json.key("last");
        json.value(run.frames.last);
        json.key("files");
        json.value(run.files);
        json.key("variant");
        // Without a header the variant is unknown. Writing null keeps it from passing as "mesh",
        // the answer for everything that isn't NURBS.
        if (run.headerRead) {
            json.value(run.variant == meshcache::CacheVariant::Nurbs ? "nurbs" : "mesh");
        } else {
            json.null();
        }
        if (run.headerRead) {
            writeHeaderCounts(json, run.header);
        } else {
            // The count keys stay present as null, so that a reader can tell an unreadable header
            // from a mesh that has 0 polygons.
            for (const char* name : {"polygonCount", "vertexCount", "faceVertexCount", "uvCount"}) {
                json.key(name);
                json.null();
            }
        }
        writeError(json, run.error);
        json.endObject();
    }
    json.endArray();
    writeInlineArray(json, "topologyChanges", listing.changes);
    writeSealJson(json, seal);
    json.endObject();
}

// Size and age are null for a file that couldn't be inspected, since 0 would read as an empty file
// written just now. The holders, the removable flag and the error are written either way.
void writeLeftoverJson(JsonWriter& json, const Leftover& leftover)
{
    json.beginObject();
    json.key("path");
    json.value(leftover.path);
    json.key("bytes");
    if (leftover.found) {
        json.value(leftover.bytes);
    } else {
        json.null();
    }
    json.key("ageSeconds");
    if (leftover.found) {
        json.value(leftover.ageSeconds);
    } else {
        json.null();
    }
    writeInlineArray(json, "heldBy", leftover.holders);
    json.key("removable");
    json.value(leftover.removable());
    writeError(json, leftover.error);
    json.endObject();
}

// Works in three passes: scan every word, inspect all leftovers in one call, then print as text or
// JSON. Failures are reported during the first pass, ahead of the listing, and don't keep the
// other words from being listed.
int run(const Arguments& args)
{
    if (args.positionals().empty())
        return reportUsage("ls", "no PREFIX or FOLDER given");
    const bool asJson = args.has("json");
    std::vector<Target> targets;
    std::vector<std::string> leftoverPaths;
    int status = kExitOk;
    std::string firstError;
    for (const std::string& word : args.positionals()) {
        targets.push_back(scanTarget(word));
        // This reference points into the vector and may dangle after the next push_back, so it
        // must not be kept beyond this turn of the loop.
        const Target& target = targets.back();
        if (!target.error.empty()) {
            reportFailure(word, target.error);
            // The JSON document has room for one error. If the second and third of three words
            // fail, both are reported here, but only the second ends up in the document.
            if (firstError.empty())
                firstError = word + ": " + target.error;
            status = kExitFailed;
        }
        leftoverPaths.insert(leftoverPaths.end(), target.leftovers.begin(), target.leftovers.end());
    }
    // The text branch pairs results with paths by position, so there must be one result per path,
    // in the same order.
    const std::vector<Leftover> leftovers = inspectLeftovers(leftoverPaths);

    if (!asJson) {
        // Counts through the joined leftovers across targets and is never reset. With two
        // leftovers in the first target and one in the second, the first uses 0 and 1 and the
        // second uses 2.
        std::size_t next = 0;
        for (const Target& target : targets) {
            for (std::size_t i = 0; i < target.sequences.size(); ++i)
                printSequence(target.sequences[i], target.seals[i]);
            const char* label = "leftovers  ";
            for (std::size_t i = 0; i < target.leftovers.size(); ++i, ++next) {
                std::printf("%s%s\n", label, leftoverText(leftovers[next]).c_str());
                label = "           ";
            }
        }
        return status;
    }
    // Must be declared before the writer that fills it, so that it outlives it. It goes out in one
    // piece at the end.
    std::string text;
    JsonWriter json(text);
    beginDocument(json, "ls");
    json.key("sequences");
    json.beginArray();
    // Sequences of all targets land in one flat array; each is told apart by its own prefix, not
    // by the word that led to it.
    for (const Target& target : targets) {
        for (std::size_t i = 0; i < target.sequences.size(); ++i)
            writeSequenceJson(json, target.sequences[i], target.seals[i]);
    }
    json.endArray();
    json.key("leftovers");
    json.beginArray();
    for (const Leftover& leftover : leftovers)
        writeLeftoverJson(json, leftover);
    json.endArray();
    writeError(json, firstError);
    json.endObject();
    writeStandardOutput(text);
    return status;
}

}  // namespace

// The option name here has to match the one run asks for with has("json").
Subcommand lsSubcommand()
{
    return Subcommand{
        "ls", "a cache's frames on disk: range, step, gaps, counts, leftovers", kHelp, {{"json", 0, false}}, run};
}

}  // namespace mcf
