// mcf info: what a cache file holds, at a glance or as JSON for scripts.
#include <cstdio>
#include <utility>
#include <vector>

#include "cli/cache_inspect.h"
#include "cli/cache_json.h"
#include "cli/diagnostics.h"
#include "cli/json_writer.h"
#include "meshcache/file_names.h"
#include "meshcache/frame_scan.h"
#include "preview/point_bounds.h"
#include "sequences/seal_text.h"
#include "sequences/sequence_listing.h"
#include "sequences/sequence_options.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

// Summarises cache files as text or as one JSON object. run() expands each word into files with
// filesOf(), inspects them one by one, and passes each report to writeText() or writeJsonEntry().
// Text is printed as it goes, while JSON grows in a string that is written at the end. A file that
// cannot be read sets the exit status, but the remaining files are still shown.
const char kHelp[] = "Usage: mcf info [--json] FILE|PREFIX...\n"
                     "Shows, for each mesh cache file: the variant (mesh, or nurbs for a file of\n"
                     "control vertices only), the polygon, point, face-vertex and UV counts of\n"
                     "its header, its size against the size the header implies, and the\n"
                     "bounding box of its points. Points with a NaN or infinite coordinate are\n"
                     "left out of the box and counted. Problems that 'mcf validate' would report\n"
                     "are listed too. A PREFIX that is no file stands for its frames\n"
                     "PREFIX.F.mcf on disk, after a line with their range and what the\n"
                     "sequence's record says.\n"
                     "\n"
                     "  --json   one JSON object: \"format\" (\"mcf-info/1\") and \"files\", an\n"
                     "           array with an object per file; each has every key, null where\n"
                     "           the file gave no value, and \"error\": null or why the file\n"
                     "           could not be read; and \"sequences\", the PREFIX words\n"
                     "           with their \"record\" (null without one)\n"
                     "\n" MCF_JSON_NUMBERS_HELP "\n"
                     "Exit status: 0 when every file was read, 1 when one could not be opened or\n"
                     "read whole.\n";

// Writes one element of the "files" array, also for a file that never opened. Each part has its
// own test, so a file cut short after its header can still show its counts and sizes.
void writeJsonEntry(JsonWriter& json, const CacheFileReport& report)
{
    json.beginObject();
    json.key("file");
    json.value(report.path);
    writeError(json, report.frameRead ? std::string() : firstProblem(report));
    json.key("readable");
    json.value(report.frameRead);
    // Separate from "readable": a file can be read whole and still break a rule that validation
    // checks.
    json.key("valid");
    json.value(report.valid());
    writeKnown(json, "variant", report.variant != CacheVariant::Unknown, variantName(report.variant));
    writeHeaderCounts(json, report.header, report.headerRead);
    writeKnown(json, "fileSize", report.opened, report.fileSize);
    writeKnown(json, "expectedSize", report.expectedSizeKnown, report.expectedSize);
    json.key("boundingBox");
    const BoundingBox box = boundsOf(report.frame.points);
    // Without a usable point there are no corners to give. That can happen in a file that was
    // read, if it has no points or only non-finite ones; nonFinitePoints below tells which.
    if (box.empty) {
        json.null();
    } else {
        json.beginObject();
        writeInlineArray(json, "min", box.min);
        writeInlineArray(json, "max", box.max);
        json.endObject();
    }
    writeKnown(json, "nonFinitePoints", report.frameRead, box.nonFinitePoints);
    json.key("problems");
    json.beginArray();
    // Keeps the array from being empty for a file that did not open, as that reason is held
    // outside problems.
    if (!report.opened)
        json.value(report.openError);
    for (const std::string& problem : report.problems)
        json.value(problem);
    json.endArray();
    json.endObject();
}

// Expects a report whose file was opened, which run() checks before the call: the size is printed
// in every case, and openError is not shown here.
void writeText(const CacheFileReport& report)
{
    std::printf("%s\n", report.path.c_str());
    std::printf("  variant        %s\n", variantName(report.variant));
    if (report.headerRead) {
        std::printf("  polygons       %d\n", static_cast<int>(report.header.polygonCount));
        std::printf("  points         %d\n", static_cast<int>(report.header.vertexCount));
        std::printf("  face vertices  %d\n", static_cast<int>(report.header.faceVertexCount));
        std::printf("  uvs            %d\n", static_cast<int>(report.header.uvCount));
    }
    // The implied size needs usable header counts; without them only the real size is shown. Two
    // different numbers on this line point to a truncated file or one with extra bytes.
    if (report.expectedSizeKnown) {
        std::printf("  file size      %llu bytes (the header implies %llu)\n",
                    static_cast<unsigned long long>(report.fileSize),
                    static_cast<unsigned long long>(report.expectedSize));
    } else {
        std::printf("  file size      %llu bytes\n", static_cast<unsigned long long>(report.fileSize));
    }
    const BoundingBox box = boundsOf(report.frame.points);
    if (box.empty) {
        std::printf("  bounding box   none\n");
    } else {
        // Rounded to six significant digits for reading, so 1234.5678 shows as 1234.57.
        std::printf("  bounding box   (%.6g, %.6g, %.6g) to (%.6g, %.6g, %.6g)\n", box.min[0], box.min[1], box.min[2],
                    box.max[0], box.max[1], box.max[2]);
    }
    // Shown only when there is something to count, which explains a box that is smaller than
    // expected or "none".
    if (box.nonFinitePoints > 0) {
        std::printf("  non-finite     %llu points (NaN or infinite, left out of the box)\n",
                    static_cast<unsigned long long>(box.nonFinitePoints));
    }
    for (const std::string& problem : report.problems)
        std::printf("  problem        %s\n", problem.c_str());
}

// The files a word stands for: itself, or when it is no file but the
// prefix of frames on disk, those frames.
std::vector<std::string> filesOf(const std::string& word, std::vector<std::int32_t>& frames)
{
    // The caller reads an empty list as "this word was not a prefix", so frames left from an
    // earlier word must not survive.
    frames.clear();
    // A regular file wins over a prefix of the same name, and the directory is then not scanned at
    // all.
    if (!isRegularFile(word)) {
        meshcache::FrameScan scan = meshcache::scanFrames(word);
        if (scan.listed && !scan.frames.empty()) {
            frames = std::move(scan.frames);
            std::vector<std::string> files;
            // For the word "walk" with frames 1 and 2 on disk this gives walk.1.mcf and
            // walk.2.mcf, in the order of the scan.
            for (const std::int32_t frame : frames)
                files.push_back(meshcache::frameFileName(word, frame));
            return files;
        }
    }
    // A word that is neither file nor prefix is returned as it is, so inspecting it fails and the
    // user gets an ordinary error naming that word.
    return {word};
}

// Goes through the words in the order given. In JSON mode the "files" array stays open during the
// whole loop, so nothing but file entries may be written to the document until it is closed.
int run(const Arguments& args)
{
    if (args.positionals().empty())
        return reportUsage("info", "no file given");
    const bool asJson = args.has("json");
    std::string text;
    JsonWriter json(text);
    if (asJson) {
        beginDocument(json, "info");
        json.key("files");
        json.beginArray();
    }
    int status = kExitOk;
    // Holds the record checks until the loop is over, because "sequences" is a key of its own and
    // cannot be written inside the open "files" array.
    std::vector<std::pair<std::string, meshcache::SealCheck>> sequences;
    for (const std::string& word : args.positionals()) {
        std::vector<std::int32_t> frames;
        const std::vector<std::string> files = filesOf(word, frames);
        if (!frames.empty()) {
            // The record is checked against the frames found on disk, before any of them is
            // opened. What it finds is shown but does not change the exit status.
            sequences.emplace_back(word, meshcache::checkSequenceSeal(word, frames));
            if (!asJson) {
                const SealText seal = describeSeal(sequences.back().second);
                // The range runs from the first to the last frame and does not show gaps: frames
                // 1, 2 and 5 are announced as 3 frames beside the range 1 to 5.
                std::printf("%s: %zu %s, %s; %s\n", word.c_str(), frames.size(),
                            frames.size() == 1 ? "frame" : "frames",
                            rangeText(FrameRange{frames.front(), frames.back()}).c_str(),
                            sequences.back().second.recorded ? seal.headline.c_str() : kNoRecordText);
                for (const std::string& problem : seal.problems)
                    std::printf("  record         %s\n", problem.c_str());
            }
        }
        for (const std::string& path : files) {
            // One file at a time: only its report is held, never all the meshes.
            const CacheFileReport report = inspectCacheFile(path);
            // The returned code is not used, so that the loop goes on; status remembers the
            // failure and no later file can reset it.
            if (!report.frameRead) {
                reportFailure(path, firstProblem(report));
                status = kExitFailed;
            }
            // JSON gets an entry for every file, so its array matches the files asked for. Text
            // skips a file that did not open, as the failure above has said all there is to say.
            if (asJson) {
                writeJsonEntry(json, report);
            } else if (report.opened) {
                writeText(report);
            }
        }
    }
    // The order matters: the "files" array must be closed before the next key is written, and the
    // outer object before the text goes out.
    if (asJson) {
        json.endArray();
        json.key("sequences");
        json.beginArray();
        for (const auto& sequence : sequences) {
            json.beginObject();
            json.key("prefix");
            json.value(sequence.first);
            writeSealJson(json, sequence.second);
            json.endObject();
        }
        json.endArray();
        json.endObject();
        writeStandardOutput(text);
    }
    return status;
}

}  // namespace

Subcommand infoSubcommand()
{
    // The list holds just --json, a flag without a value or short letter; files and prefixes
    // arrive as positionals.
    return Subcommand{
        "info", "counts, sizes, variant and bounding box of cache files", kHelp, {{"json", 0, false}}, run};
}

}  // namespace mcf
