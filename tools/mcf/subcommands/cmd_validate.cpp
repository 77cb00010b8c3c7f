// mcf validate: what the playback node and the other programs that read
// cache files need of each file and of a sequence, checked as each file
// streams past.
#include <algorithm>
#include <cstdio>
#include <map>

#include "cli/diagnostics.h"
#include "meshcache/frame_check.h"
#include "cli/json_writer.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"
#include "sequences/seal_text.h"
#include "sequences/sequence_listing.h"
#include "sequences/sequence_options.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

// Checks cache files one by one and then, for prefixes found on disk, the sequence as a whole.
// groupWords turns the command line into groups, run() streams each group's files through
// checkFrameFile with one topology reference per group, and checkSequence then compares the frames
// on disk with their record or looks for gaps. Text and JSON come from the same checks. Both
// passes share the exit status, the first failure and one JSON writer, so the order of the calls
// is also the order of the document.
const char kHelp[] =
    "Usage: mcf validate [--strict] [--json] [--allow-gaps] FILE|PREFIX... [--frames A-B]\n"
    "Checks each mesh cache file as it streams past (nothing is loaded whole):\n"
    "  - no header count is negative;\n"
    "  - the file is exactly as long as its header implies (16 + 4P + 8F + 24V\n"
    "    + 16U bytes), or is a NURBS-variant file (header 1, N, 1, 1, sections\n"
    "    0 and (0, 0), 28 + 24N bytes);\n"
    "  - every polygon has at least 3 corners and the sizes add up to the\n"
    "    face-vertex count;\n"
    "  - every vertex id names a stored point;\n"
    "  - every UV id names a stored UV or is -1 (a corner without a UV); in a\n"
    "    file without UVs the ids mean nothing and are not looked at;\n"
    "  - every point and UV is finite (a warning: the file plays, but what\n"
    "    draws or exports it may not cope).\n"
    "A PREFIX checks the frames PREFIX.F.mcf found on disk (or those of\n"
    "--frames, each of which must be there). Across a sequence, given as a\n"
    "PREFIX or as its frame files, every frame must have the topology of the\n"
    "first that passes: the same point, polygon and face-vertex counts,\n"
    "polygon sizes and vertex ids, and UV ids where both frames have UVs.\n"
    "Prints \"FILE: ok (mesh)\" or \"FILE: ok (nurbs)\" for a file that passes,\n"
    "and each failed check and warning on standard error.\n"
    "\n"
    "A PREFIX found on disk is held to its record (PREFIX.mcfseq, and the\n"
    "records of chunks, PREFIX.A-B.mcfseq): it fails when a recorded frame\n"
    "is gone or its size or hash changed, and when frames that were meant\n"
    "are missing or a part was never sealed. Without a record it fails when\n"
    "frames are missing between its first and last on its own step, and says\n"
    "that nothing tells which frames were meant.\n"
    "\n"
    "  --frames A-B   the frames of each PREFIX (default: those on disk)\n"
    "  --allow-gaps   missing frames and unsealed parts are warnings\n"
    "  --strict       warnings fail a file too\n"
    "  --json         the results as one JSON object on standard output\n"
    "\n" MCF_JSON_NUMBERS_HELP "Exit status: 0 when every file passes, 1 when any fails, 2 on wrong usage.\n";

// The files one word stands for, in the order they are checked; a sequence
// compares each of them with the first that passes.
struct Group {
    // The word as typed, or the common prefix when the group was gathered from frame files given
    // one by one.
    std::string word;
    bool sequence = false;
    // Stays empty when byRange is set; go through count() and file() rather than reading it
    // directly.
    std::vector<std::string> files;
    // A PREFIX with --frames: its files are named one at a time, as the
    // range may be far longer than is worth holding names for.
    bool byRange = false;
    FrameRange range;
    // A PREFIX whose frames were found on disk: held to its record too.
    std::vector<std::int32_t> scanned;

    // 64 bits wide because a range across all 32-bit frame numbers has more members than a 32-bit
    // integer can count.
    std::int64_t count() const { return byRange ? range.count() : static_cast<std::int64_t>(files.size()); }
    std::string file(std::int64_t i) const
    {
        // The index is 64-bit, so the sum is too, and it is narrowed only once it is a frame
        // number again: in -3 to 5, index 0 gives -3 and index 8 gives 5. The index must be below
        // count(), as nothing checks it here.
        return byRange ? meshcache::frameFileName(word, static_cast<std::int32_t>(range.first + i))
                       : files[static_cast<std::size_t>(i)];
    }
};

// Frame files given one by one still form a sequence: those of one prefix
// are checked together, lowest frame first, where the first of them stands.
std::vector<Group> groupWords(const Arguments& args, bool framesGiven, const FrameRange& frames)
{
    std::vector<Group> groups;
    // Holds positions in `groups`, not pointers, because the vector may move its elements as it
    // grows.
    std::map<std::string, std::size_t> byPrefix;
    std::map<std::string, std::vector<std::pair<std::int32_t, std::string>>> members;
    for (const std::string& word : args.positionals()) {
        Group group;
        group.word = word;
        // A word that names an existing file is taken as that file, even if frames with it as
        // prefix exist too.
        if (isRegularFile(word)) {
            const std::size_t slash = word.find_last_of('/');
            // Keeps the slash, so folder and base can simply be joined again: "shots/a.12.mcf"
            // splits into "shots/" and "a.12.mcf", which gives base "a", frame 12 and prefix
            // "shots/a". Without a slash the folder part is empty.
            const std::string folderPart = slash == std::string::npos ? std::string() : word.substr(0, slash + 1);
            std::string base;
            std::int32_t frame = 0;
            // A file without a frame number in its name stands alone and is compared with no other
            // file.
            if (!meshcache::parseFrameFileName(word.substr(folderPart.size()), base, frame)) {
                group.files.push_back(word);
                groups.push_back(group);
                continue;
            }
            const std::string prefix = folderPart + base;
            // The first file of a prefix reserves the group's place while its file list is still
            // empty. For "c.3.mcf d.mcf c.1.mcf" the groups are c, then d, and c gets its files 1
            // and 3 after the loop.
            if (byPrefix.count(prefix) == 0) {
                byPrefix[prefix] = groups.size();
                group.word = prefix;
                groups.push_back(group);
            }
            members[prefix].emplace_back(frame, word);
            continue;
        }
        const meshcache::FrameScan scan = meshcache::scanFrames(word);
        // With --frames the scan result does not matter: the named frames must be there, so a
        // prefix with no files still becomes a group and each missing frame is checked as a file.
        if (!framesGiven && (!scan.listed || scan.frames.empty())) {
            // Neither a file nor a prefix with frames: report it as the file
            // it was most likely meant to be.
            group.files.push_back(word);
            groups.push_back(group);
            continue;
        }
        group.sequence = true;
        if (framesGiven) {
            // `scanned` stays empty on this path, so run() does not hold the prefix to its record
            // or look for gaps.
            group.byRange = true;
            group.range = frames;
        } else {
            for (const std::int32_t f : scan.frames)
                group.files.push_back(meshcache::frameFileName(word, f));
            group.scanned = scan.frames;
        }
        groups.push_back(group);
    }
    for (auto& prefix : members) {
        auto& files = prefix.second;
        // Sorts by frame number first, so frame 2 comes before frame 10, which sorting by name
        // would reverse. The order matters because the first file that passes sets the topology
        // for the rest.
        std::sort(files.begin(), files.end());
        Group& group = groups[byPrefix[prefix.first]];
        // A single frame file has nothing to be compared with, so it is not treated as a sequence.
        group.sequence = files.size() > 1;
        for (const auto& file : files)
            group.files.push_back(file.second);
    }
    return groups;
}

void writeStrings(JsonWriter& json, const char* name, const std::vector<std::string>& texts)
{
    json.key(name);
    json.beginArray();
    for (const std::string& text : texts)
        json.value(text);
    json.endArray();
}

// Writes one entry of the "files" array, which the caller must have opened. An empty `sequence`
// means the file was checked on its own and becomes null.
void writeCheckJson(JsonWriter& json, const meshcache::FrameCheck& check, bool strict, const std::string& sequence)
{
    json.beginObject();
    json.key("file");
    json.value(check.path);
    json.key("sequence");
    if (sequence.empty()) {
        json.null();
    } else {
        json.value(sequence);
    }
    json.key("valid");
    json.value(check.passes(strict));
    json.key("variant");
    // The variant is known only from the header, so without one null is written rather than a
    // default.
    if (check.headerRead) {
        json.value(check.variant == meshcache::CacheVariant::Nurbs ? "nurbs" : "mesh");
    } else {
        json.null();
    }
    writeStrings(json, "errors", check.errors);
    writeStrings(json, "warnings", check.warnings);
    // The first error wins. Without errors, the first warning counts as the reason only under
    // --strict, where it is what fails the file; otherwise the text is empty, as the file passes.
    writeError(json, check.errors.empty() ? (strict && !check.warnings.empty() ? check.warnings.front() : "")
                                          : check.errors.front());
    json.endObject();
}

// The sequence as a whole: its record, or without one its gaps. Returns
// whether it passes.
bool checkSequence(const Group& group, bool allowGaps, bool asJson, JsonWriter& json, std::string& firstFailure)
{
    const meshcache::SealCheck seal = meshcache::checkSequenceSeal(group.word, group.scanned);
    const SealText text = describeSeal(seal);
    const SequenceListing listing = describeFrames(group.word, group.scanned);
    bool passes = true;
    std::vector<std::string> failures;
    std::vector<std::string> warnings;
    std::string summary;
    if (seal.recorded) {
        // Complete needs both: the parts were sealed and as many frames are present as were meant.
        const bool complete = seal.sealed() && seal.present == seal.meant;
        // --allow-gaps excuses only an incomplete sequence. A recorded frame that no longer
        // matches fails with or without it.
        passes = seal.matches() && (complete || allowGaps);
        // The outcome picks the list, so the headline and the problems are failures or warnings
        // together. A sequence that fails here is incomplete or does not match, so its headline is
        // added below and `failures` has at least one entry.
        std::vector<std::string>& lines = passes ? warnings : failures;
        if (complete && seal.matches()) {
            summary = text.headline;
        } else {
            lines.push_back(text.headline + (passes ? " (--allow-gaps)" : ""));
        }
        lines.insert(lines.end(), text.problems.begin(), text.problems.end());
    } else {
        // Without a record, the only evidence is the spacing of the frames themselves, so gaps are
        // judged by the step worked out from them.
        std::string gaps;
        for (const FrameRange& gap : listing.gaps)
            gaps += (gaps.empty() ? "" : ", ") + rangeText(gap, listing.step);
        const std::string shape = rangeText(listing.range()) + ", step " + std::to_string(listing.step);
        if (!gaps.empty()) {
            // The singular depends on the number of missing frames, not of gaps: one gap of three
            // frames still reads "frames".
            const std::string missing = shape + (listing.missing == 1 ? ": frame " : ": frames ") + gaps +
                                        " missing between the first and the last";
            if (allowGaps) {
                warnings.push_back(missing + " (--allow-gaps)");
            } else {
                failures.push_back(missing);
                passes = false;
            }
        }
        summary = shape + (gaps.empty() ? ", no gaps" : "") + "; " + kNoRecordText;
        // With gaps the no-record remark becomes a warning and the summary is dropped, so standard
        // output does not seem to report a sequence in good order.
        if (!gaps.empty()) {
            warnings.push_back(kNoRecordText);
            summary.clear();
        }
    }
    // Keeps the earliest failure of the whole run. front() relies on each failing branch above
    // having added to `failures`.
    if (!passes && firstFailure.empty())
        firstFailure = group.word + ": " + failures.front();
    if (asJson) {
        json.beginObject();
        json.key("prefix");
        json.value(group.word);
        json.key("valid");
        json.value(passes);
        writeSealJson(json, seal);
        json.key("gaps");
        json.beginArray();
        // Each gap is written as a pair of first and last frame, both missing, so a gap of the
        // single frame 7 is [7, 7]. The gaps are listed whether or not there is a record.
        for (const FrameRange& gap : listing.gaps) {
            json.beginArray(true);
            json.value(gap.first);
            json.value(gap.last);
            json.endArray();
        }
        json.endArray();
        writeError(json, failures.empty() ? std::string() : failures.front());
        json.endObject();
        // The JSON entry stands in for the messages below, so nothing is printed twice.
        return passes;
    }
    for (const std::string& failure : failures)
        reportFailure(group.word, failure);
    for (const std::string& warning : warnings)
        reportWarning(group.word, warning);
    if (!summary.empty())
        std::printf("%s: %s\n", group.word.c_str(), summary.c_str());
    return passes;
}

int run(const Arguments& args)
{
    if (args.positionals().empty())
        return reportUsage("validate", "no file given");
    // Read once and applied to each prefix on the command line; groupWords looks at it only when
    // framesGiven is set.
    FrameRange frames;
    bool framesGiven = false;
    if (int status = readFrameRange("validate", args, false, frames, framesGiven))
        return status;
    const bool strict = args.has("strict");
    const bool asJson = args.has("json");

    std::string text;
    JsonWriter json(text);
    // The object and the "files" array opened here stay open through the loop, which adds one
    // entry per file. The same writer later takes the "sequences" array, so a return in between
    // would leave the document unfinished.
    if (asJson) {
        beginDocument(json, "validate");
        json.key("strict");
        json.value(strict);
        json.key("files");
        json.beginArray();
    }
    int status = kExitOk;
    std::string firstFailure;
    const std::vector<Group> groups = groupWords(args, framesGiven, frames);
    for (const Group& group : groups) {
        // Fresh for each group, so separate sequences may differ in topology, but kept across the
        // frames of one group, so that each is compared with the first that passed.
        meshcache::TopologyReference reference;
        for (std::int64_t i = 0; i < group.count(); ++i) {
            const std::string file = group.file(i);
            const meshcache::FrameCheck check = meshcache::checkFrameFile(file, reference, group.sequence);
            const bool passes = check.passes(strict);
            if (!passes) {
                status = kExitFailed;
                if (firstFailure.empty()) {
                    // A failing file without errors can only have failed through --strict, so
                    // there is a warning to take the message from.
                    firstFailure = file + ": " + (check.errors.empty() ? check.warnings.front() : check.errors.front());
                }
            }
            if (asJson) {
                writeCheckJson(json, check, strict, group.sequence ? group.word : std::string());
                continue;
            }
            for (const std::string& error : check.errors)
                reportFailure(file, error);
            for (const std::string& warning : check.warnings) {
                // Under --strict a warning fails the file, so it is reported as a failure to agree
                // with the exit status.
                if (strict) {
                    reportFailure(file, warning);
                } else {
                    reportWarning(file, warning);
                }
            }
            if (passes) {
                std::printf("%s: ok (%s)\n", file.c_str(),
                            check.variant == meshcache::CacheVariant::Nurbs ? "nurbs" : "mesh");
            }
        }
    }
    if (asJson) {
        // All files are done before the first sequence is looked at, which lets the two arrays
        // follow each other and puts file failures ahead of sequence failures in firstFailure.
        json.endArray();
        json.key("sequences");
        json.beginArray();
    }
    for (const Group& group : groups) {
        // An empty `scanned` skips groups made from single files or from --frames. The call does
        // not depend on the status so far, so each scanned sequence is checked even after an
        // earlier failure.
        if (!group.scanned.empty() && !checkSequence(group, args.has("allow-gaps"), asJson, json, firstFailure))
            status = kExitFailed;
    }
    if (asJson) {
        json.endArray();
        json.key("valid");
        // Covers files and sequences alike, and so agrees with the exit status. firstFailure is
        // still empty when everything passed.
        json.value(status == kExitOk);
        writeError(json, firstFailure);
        json.endObject();
        writeStandardOutput(text);
    }
    return status;
}

}  // namespace

// The options are not wrapped in withOutputOptions, since this command only reports and writes no
// file of its own. All but --frames are plain switches.
Subcommand validateSubcommand()
{
    return Subcommand{"validate",
                      "check cache files and sequences (exit 1 when any fails)",
                      kHelp,
                      {{"frames", 0, true}, {"strict", 0, false}, {"json", 0, false}, {"allow-gaps", 0, false}},
                      run};
}

}  // namespace mcf
