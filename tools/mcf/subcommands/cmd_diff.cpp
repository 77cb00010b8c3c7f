// mcf diff: do two frames, or two takes of a cache, share their topology,
// and how far apart are their points.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/cache_inspect.h"
#include "cli/cache_json.h"
#include "cli/diagnostics.h"
#include "cli/json_writer.h"
#include "cli/subcommands.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"
#include "sequences/sequence_listing.h"
#include "sequences/take_comparison.h"

#include <sys/stat.h>

namespace mcf {

namespace {

// Decides whether two meshes, or two runs of numbered frames, match within a tolerance, and
// reports the result as text or JSON. run() parses the tolerance and picks a path: compareFiles
// when at least one operand is a regular file, compareSequences when neither is. Both settle a
// single equal flag before writing anything, and the output and the exit status are both taken
// from it. JSON is collected in a string and goes to standard output only after the outer object
// is closed.
const char kHelp[] = "Usage: mcf diff [--tolerance D] [--json] A B\n"
                     "Compares two mesh cache files, or two caches by their prefixes (files\n"
                     "A.N.mcf and B.N.mcf): whether they share their topology (the same point\n"
                     "count, polygon sizes and vertex ids, and UV ids where both hold UVs:\n"
                     "without UVs the ids mean nothing), whether their UVs are equal, and the\n"
                     "largest distance between corresponding points (over the points both\n"
                     "hold) and which point it is.\n"
                     "\n"
                     "Two prefixes are compared frame by frame over the frames both hold:\n"
                     "each frame's largest and mean point distance and its topology changes,\n"
                     "then the frames only one of them holds and the frame where the\n"
                     "difference peaks. Two takes of a cache are equal only when they hold\n"
                     "the same frames and each pair is equal.\n"
                     "\n"
                     "The text ends with a line \"equal\" or \"differ\".\n"
                     "\n"
                     "  --tolerance D   the largest point distance still taken as equal (0)\n"
                     "  --json          the result as one JSON object: for two files \"format\"\n"
                     "                  (\"mcf-diff/1\"), \"a\", \"b\", \"error\" (null, or why a file\n"
                     "                  could not be read; the comparison's keys are then\n"
                     "                  null), the comparison and \"equal\"; for two prefixes\n"
                     "                  \"format\" (\"mcf-diff-sequence/1\"), \"a\", \"b\", \"error\",\n"
                     "                  \"frames\" (one object a frame: \"frame\", \"error\", the\n"
                     "                  comparison, \"meanDistance\", \"equal\"), \"onlyInA\" and\n"
                     "                  \"onlyInB\" ([first, last] runs), \"peakFrame\",\n"
                     "                  \"peakDistance\", \"peakPoint\", \"tolerance\" and \"equal\"\n"
                     "\n" MCF_JSON_NUMBERS_HELP "\n"
                     "Exit status: 0 when the topology and the UVs are the same and no point\n"
                     "moved further than the tolerance (for prefixes: in every frame, and both\n"
                     "hold the same frames), 1 when they differ or a file cannot be read, 2 on\n"
                     "wrong usage.\n";

// stat() follows symbolic links, so a link to a cache file counts as a file. Directories, pipes
// and paths that stat() fails on all give false, which sends the word on to be tried as a prefix.
bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Used for a pair of files and for each frame of a sequence, so the keys are the same in both
// documents. With known false the result holds no measurement, and the keys are still written,
// without its values.
void writeComparison(JsonWriter& json, bool known, const FrameComparison& result)
{
    writeKnown(json, "sameTopology", known, result.sameTopology);
    json.key("topologyDifference");
    // The reason is null in two cases: nothing was compared, or the topologies agree. A reader has
    // to look at sameTopology to tell them apart.
    if (known && !result.sameTopology) {
        json.value(result.topologyDifference);
    } else {
        json.null();
    }
    writeKnown(json, "sameUvs", known, result.sameUvs);
    writeKnown(json, "comparedPoints", known, static_cast<std::uint64_t>(result.comparedPoints));
    // With no points compared, a number here would read as a measured distance, so the distance
    // and its point need a second condition beyond known.
    writeKnown(json, "largestDistance", known && result.comparedPoints > 0, result.largestDistance);
    writeKnown(json, "largestDistancePoint", known && result.comparedPoints > 0,
               static_cast<std::uint64_t>(result.largestAt));
}

// Each run is a pair with both ends included: frames 1 to 3 and frame 7 come out as [[1, 3], [7,
// 7]]. Without runs the array is empty, not null.
void writeRuns(JsonWriter& json, const char* name, const std::vector<FrameRange>& runs)
{
    json.key(name);
    json.beginArray(true);
    for (const FrameRange& run : runs) {
        json.beginArray(true);
        json.value(run.first);
        json.value(run.last);
        json.endArray();
    }
    json.endArray();
}

// The members both documents end with, and the document out.
void endDocument(JsonWriter& json, const std::string& text, double tolerance, bool equal)
{
    // Writes into the object the caller still has open, so the caller must have closed its own
    // inner arrays and objects first.
    json.key("tolerance");
    json.value(tolerance);
    json.key("equal");
    json.value(equal);
    json.endObject();
    // text has to be the string the writer was built on; it is complete only after the endObject()
    // above.
    writeStandardOutput(text);
}

std::string runsText(const std::vector<FrameRange>& runs)
{
    // Gives the "only in" lines a word to show where joining nothing would leave them blank.
    if (runs.empty())
        return "none";
    std::string text;
    // The separator is chosen while text still holds just the earlier runs, so the first run gets
    // no leading comma.
    for (const FrameRange& run : runs)
        text += (text.empty() ? "" : ", ") + rangeText(run);
    return text;
}

// Inspects both files, compares their frames if both could be read, writes the result, and returns
// the exit status. An unreadable file still yields a full JSON document, while text mode leaves
// standard output empty and only reports the failure.
int compareFiles(const Arguments& args, double tolerance)
{
    const CacheFileReport a = inspectCacheFile(args.positionals()[0]);
    // B is not opened once A has failed: one unreadable file already rules out a comparison, and
    // the default report only fills the place.
    const CacheFileReport b = a.frameRead ? inspectCacheFile(args.positionals()[1]) : CacheFileReport{};
    // Points at the first file that failed, A before B, or is null when both were read. The
    // reports it points into are locals that live to the end of the function.
    const CacheFileReport* unreadable = !a.frameRead ? &a : !b.frameRead ? &b : nullptr;
    const FrameComparison result = unreadable == nullptr ? compareFrames(a.frame, b.frame) : FrameComparison{};
    const bool known = unreadable == nullptr;
    // The known test comes first, so a default-made comparison can never count as equal.
    const bool equal = known && withinTolerance(result, tolerance);

    if (args.has("json")) {
        std::string text;
        JsonWriter json(text);
        beginDocument(json, "diff");
        json.key("a");
        json.value(args.positionals()[0]);
        json.key("b");
        json.value(args.positionals()[1]);
        // unreadable is dereferenced only when known is false, which is exactly when it is not
        // null.
        writeError(json, known ? std::string() : unreadable->path + ": " + firstProblem(*unreadable));
        writeComparison(json, known, result);
        endDocument(json, text, tolerance, equal);
    } else if (known) {
        if (result.sameTopology) {
            std::printf("topology: same\n");
        } else {
            std::printf("topology: different (%s)\n", result.topologyDifference.c_str());
        }
        std::printf("uvs: %s\n", result.sameUvs ? "same" : "different");
        if (result.comparedPoints == 0) {
            std::printf("largest point distance: none (no points to compare)\n");
        } else {
            std::printf("largest point distance: %s (point %llu of %llu compared)\n",
                        shortestNumber(result.largestDistance).c_str(),
                        static_cast<unsigned long long>(result.largestAt),
                        static_cast<unsigned long long>(result.comparedPoints));
        }
        std::printf("%s\n", equal ? "equal" : "differ");
    }
    // Comes after the JSON branch, so a script gets its document with the error in it as well as
    // the failing exit status.
    if (!known)
        return reportFailure(unreadable->path, firstProblem(*unreadable));
    return equal ? kExitOk : kExitFailed;
}

// Builds the whole line before printing, as the topology and UV notes are added only where they
// differ. A frame that could not be compared shows its error and none of its numbers, since the
// comparison holds nothing measured then.
void printTakeFrame(const TakeFrame& taken)
{
    const FrameComparison& c = taken.comparison;
    std::string line = "frame " + std::to_string(taken.frame) + ": ";
    if (!taken.error.empty()) {
        std::printf("%scannot compare: %s\n", line.c_str(), taken.error.c_str());
        return;
    }
    if (c.comparedPoints == 0) {
        line += "no points to compare";
    } else {
        line += "largest " + shortestNumber(c.largestDistance) + " (point " + std::to_string(c.largestAt) + "), mean " +
                shortestNumber(c.meanDistance);
    }
    if (!c.sameTopology)
        line += "; topology different (" + c.topologyDifference + ")";
    if (!c.sameUvs)
        line += "; uvs different";
    std::printf("%s\n", line.c_str());
}

// Lists the frames of both prefixes, lets compareTakes pair them, and derives one verdict from the
// leftover frames and the pairs. A prefix that cannot be listed or has no frames ends the command
// before any output, so in that case there is no JSON document either.
int compareSequences(const Arguments& args, double tolerance)
{
    const std::string& prefixA = args.positionals()[0];
    const std::string& prefixB = args.positionals()[1];
    std::vector<std::int32_t> frames[2];
    // Side 0 is A and side 1 is B, in the order of the operands. The first prefix that fails is
    // the one reported.
    for (int side = 0; side < 2; ++side) {
        const std::string& prefix = args.positionals()[side];
        const meshcache::FrameScan scan = meshcache::scanFrames(prefix);
        // A failed listing is kept apart from an empty one: the first reports the scan's own
        // error, the second that the word matches neither a file nor any frame.
        if (!scan.listed)
            return reportFailure(prefix, scan.error);
        if (scan.frames.empty()) {
            // Shows the name that frame 1 would have, so the user can see which file names were
            // looked for.
            return reportFailure(prefix, "neither a cache file nor the prefix of frames " +
                                             meshcache::frameFileName(prefix, 1) + ", ...");
        }
        frames[side] = scan.frames;
    }
    const TakeComparison takes = compareTakes(prefixA, frames[0], prefixB, frames[1]);
    // Starts true only if neither side has frames of its own and at least one pair exists. The
    // loop below can only clear it: with ten pairs, one unreadable frame or one beyond the
    // tolerance makes the whole result differ.
    bool equal = takes.onlyInA.empty() && takes.onlyInB.empty() && !takes.frames.empty();
    for (const TakeFrame& taken : takes.frames)
        equal = equal && taken.error.empty() && withinTolerance(taken.comparison, tolerance);

    if (args.has("json")) {
        std::string text;
        JsonWriter json(text);
        beginDocument(json, "diff-sequence");
        json.key("a");
        json.value(prefixA);
        json.key("b");
        json.value(prefixB);
        // Only the lack of common frames is an error of the whole document; a frame that failed
        // carries its own error in its entry below.
        writeError(json, takes.frames.empty() ? "the two caches hold no frame in common" : std::string());
        json.key("frames");
        json.beginArray();
        for (const TakeFrame& taken : takes.frames) {
            const bool known = taken.error.empty();
            json.beginObject();
            json.key("frame");
            json.value(taken.frame);
            writeError(json, taken.error);
            writeComparison(json, known, taken.comparison);
            writeKnown(json, "meanDistance", known && taken.comparison.comparedPoints > 0,
                       taken.comparison.meanDistance);
            json.key("equal");
            // Judged for this frame alone, so it can be true while the document's final "equal" is
            // false because of another frame or an unmatched one.
            json.value(known && withinTolerance(taken.comparison, tolerance));
            json.endObject();
        }
        json.endArray();
        writeRuns(json, "onlyInA", takes.onlyInA);
        writeRuns(json, "onlyInB", takes.onlyInB);
        // The three peak keys share one flag, so they are known or null together.
        writeKnown(json, "peakFrame", takes.peakKnown, takes.peakFrame);
        writeKnown(json, "peakDistance", takes.peakKnown, takes.peakDistance);
        writeKnown(json, "peakPoint", takes.peakKnown, static_cast<std::uint64_t>(takes.peakPoint));
        endDocument(json, text, tolerance, equal);
    } else {
        for (const TakeFrame& taken : takes.frames)
            printTakeFrame(taken);
        std::printf("frames compared: %llu\n", static_cast<unsigned long long>(takes.frames.size()));
        std::printf("only in A: %s\n", runsText(takes.onlyInA).c_str());
        std::printf("only in B: %s\n", runsText(takes.onlyInB).c_str());
        if (takes.peakKnown) {
            std::printf("peak: frame %d, largest %s (point %llu)\n", static_cast<int>(takes.peakFrame),
                        shortestNumber(takes.peakDistance).c_str(), static_cast<unsigned long long>(takes.peakPoint));
        }
        std::printf("%s\n", equal ? "equal" : "differ");
    }
    // Repeats the frame errors as warnings after the output is done, in both modes, so they are
    // noticed even when the JSON goes to a file.
    for (const TakeFrame& taken : takes.frames) {
        if (!taken.error.empty())
            reportWarning(prefixA, "frame " + std::to_string(taken.frame) + " not compared: " + taken.error);
    }
    // Two takes without a common frame are reported as a failure naming both prefixes, not just as
    // a difference. The output above has already been written by then.
    if (takes.frames.empty())
        return reportFailure(prefixA, "holds no frame that " + prefixB + " holds too");
    return equal ? kExitOk : kExitFailed;
}

// Checks the operand count and the tolerance before touching the disk, then sorts the operands
// into files and prefixes.
int run(const Arguments& args)
{
    if (args.positionals().size() != 2)
        return reportUsage("diff", "expects two files or two prefixes, A and B");
    // Without the option only an exact match of the points passes.
    double tolerance = 0.0;
    if (const std::string* text = args.value("tolerance")) {
        char* end = nullptr;
        tolerance = std::strtod(text->c_str(), &end);
        // Three checks, each for a different input: an empty text leaves end at its terminator and
        // would pass as 0; "0.5mm" stops at the m; and the negated comparison turns away NaN as
        // well as negative numbers, which "tolerance < 0" would not.
        if (text->empty() || *end != '\0' || !(tolerance >= 0.0)) {
            return reportUsage("diff", "--tolerance needs a distance of 0 or more, not '" + *text + "'");
        }
    }
    const bool fileA = isRegularFile(args.positionals()[0]);
    const bool fileB = isRegularFile(args.positionals()[1]);
    if (fileA != fileB) {
        // A file beside a word that names no file: the prefix of a cache is
        // a mix-up, anything else a file that is missing.
        const std::string& file = args.positionals()[fileA ? 0 : 1];
        const std::string& other = args.positionals()[fileA ? 1 : 0];
        const meshcache::FrameScan scan = meshcache::scanFrames(other);
        // Only a word that really has frames on disk makes this a usage error. Otherwise the mixed
        // pair falls through to compareFiles.
        if (scan.listed && !scan.frames.empty()) {
            return reportUsage("diff", "'" + file + "' is a file and '" + other +
                                           "' the prefix of a cache: give two files or two prefixes");
        }
    }
    // One file is enough here: the other operand then has no frames, and compareFiles reports that
    // it cannot be read. With no file at all, both words are treated as prefixes.
    if (fileA || fileB)
        return compareFiles(args, tolerance);
    return compareSequences(args, tolerance);
}

}  // namespace

Subcommand diffSubcommand()
{
    // Each option gives its long name, its short letter (0 for none) and whether it takes a value:
    // --tolerance does, --json is a bare flag. run() looks them up by these same names.
    return Subcommand{"diff",
                      "compare two cache files or two takes of a cache: topology and point distances",
                      kHelp,
                      {{"tolerance", 0, true}, {"json", 0, false}},
                      run};
}

}  // namespace mcf
