/*
 * Reads one mesh cache file and gathers in a report whatever does not hold. inspectCacheFile
 * drives the work: it reads the header, then the whole frame, compares the file's length with the
 * header, and looks at the topology only if the frame was read. The checks append to one shared
 * list of problems in that order, and firstProblem returns its front, so the order of the checks
 * decides which message a user sees first.
 */
#include "cache_inspect.h"

#include <cstdio>

#include "diagnostics.h"
#include "meshcache/cache_io.h"

namespace mcf {

using meshcache::CacheFrame;
using meshcache::CacheHeader;

// There is no default case, so a compiler can warn when a new enumerator is not handled; Unknown
// leaves the switch for the shared return.
const char* variantName(CacheVariant variant) {
    switch (variant) {
    case CacheVariant::Mesh: return "mesh";
    case CacheVariant::Nurbs: return "nurbs";
    case CacheVariant::Unknown: break;
    }
    return "unknown";
}

namespace {

// The length checks need only the header and the file's size.
void checkLengths(const CacheHeader& header, std::uint64_t fileSize, bool& expectedKnown, std::uint64_t& expected,
                  std::vector<std::string>& problems) {
    const struct {
        const char* name;
        std::int32_t count;
    } counts[] = {{"polygonCount", header.polygonCount},
                  {"vertexCount", header.vertexCount},
                  {"faceVertexCount", header.faceVertexCount},
                  {"uvCount", header.uvCount}};
    for (const auto& count : counts) {
        if (count.count < 0) problems.push_back(std::string("negative count: ") + count.name + " is " +
                                                std::to_string(count.count));
    }
    // If no size can be derived from the header there is nothing to compare, and the negative
    // counts above stand alone.
    expectedKnown = meshcache::expectedFileSize(header, expected);
    if (!expectedKnown) return;
    if (fileSize == expected) return;
    // A NURBS file may differ from the length the header implies, so this test must come before a
    // mismatch is reported.
    if (meshcache::variantOf(header, fileSize) == CacheVariant::Nurbs) return;
    if (fileSize < expected) {
        problems.push_back("truncated: the header implies " + std::to_string(expected) + " bytes, the file holds " +
                           std::to_string(fileSize));
    } else {
        // The subtraction is unsigned and cannot wrap, since the file is longer than expected
        // here: 220 bytes against 212 reports 8.
        problems.push_back(std::to_string(fileSize - expected) + " bytes beyond the " + std::to_string(expected) +
                           " bytes the header implies");
    }
}

// Reports the first offender of a kind and how many there are in all, so a
// badly broken file gives one line per check rather than one per element.
void reportIds(const char* what, const std::vector<std::int32_t>& ids, std::int32_t limit, bool allowMinusOne,
               std::vector<std::string>& problems) {
    // For ids 0, 7, 9 with a limit of 4 the line reads "vertex id 7 of face vertex 1 is out of
    // range (0..3), and 1 more".
    std::size_t bad = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::int32_t id = ids[i];
        const bool inRange = (id >= 0 && id < limit) || (allowMinusOne && id == -1);
        // The increment runs only for an offender, so first is set once while bad goes on
        // counting.
        if (!inRange && bad++ == 0) first = i;
    }
    if (bad == 0) return;
    // With a limit of 0 no id is in range, and "0..-1" would make no sense to a reader.
    std::string range = limit > 0 ? "0.." + std::to_string(limit - 1) : std::string("empty");
    std::string line = std::string(what) + " " + std::to_string(ids[first]) + " of face vertex " +
                       std::to_string(first) + " is out of range (" + range + (allowMinusOne ? ", or -1)" : ")");
    if (bad > 1) line += ", and " + std::to_string(bad - 1) + " more";
    problems.push_back(line);
}

}  // namespace

// Expects a frame that was read whole. The variant is set before the findings are complete, so a
// report with problems still names it.
void checkFrameStructure(const CacheHeader& header, std::uint64_t fileSize, const CacheFrame& frame,
                         CacheVariant& variant, std::vector<std::string>& problems) {
    if (meshcache::variantOf(header, fileSize) == CacheVariant::Nurbs) {
        // Its topology carries no meaning, but a file of that shape whose
        // sections are not the fixed zeros came from no writer we know.
        const bool fixedTopology = frame.polygonCounts.size() == 1 && frame.polygonCounts[0] == 0 &&
                                   frame.polygonConnects.size() == 1 && frame.polygonConnects[0] == 0 &&
                                   frame.uvIds.size() == 1 && frame.uvIds[0] == 0;
        if (!fixedTopology) problems.push_back("NURBS-variant length, but its polygon and face-vertex sections are not 0, (0, 0)");
        variant = CacheVariant::Nurbs;
        return;
    }
    variant = CacheVariant::Mesh;

    // The sum is 64-bit because many int32 sizes can exceed an int32. Negative sizes are left out
    // of it: 4, -3, 3 adds up to 7, and polygon 1 is reported on its own.
    std::int64_t sum = 0;
    std::size_t negative = 0;
    std::size_t firstNegative = 0;
    for (std::size_t i = 0; i < frame.polygonCounts.size(); ++i) {
        const std::int32_t count = frame.polygonCounts[i];
        if (count < 0) {
            if (negative++ == 0) firstNegative = i;
        } else {
            sum += count;
        }
    }
    if (negative != 0) {
        std::string line = "polygon " + std::to_string(firstNegative) + " has a negative size (" +
                           std::to_string(frame.polygonCounts[firstNegative]) + ")";
        if (negative > 1) line += ", and " + std::to_string(negative - 1) + " more";
        problems.push_back(line);
    }
    if (sum != static_cast<std::int64_t>(frame.polygonConnects.size())) {
        problems.push_back("polygon sizes add up to " + std::to_string(sum) + ", but the file holds " +
                           std::to_string(frame.polygonConnects.size()) + " face vertices");
    }
    // Vertex ids index the points and UV ids the U values; only a UV id may also be -1.
    reportIds("vertex id", frame.polygonConnects, static_cast<std::int32_t>(frame.points.size()), false, problems);
    reportIds("UV id", frame.uvIds, static_cast<std::int32_t>(frame.uValues.size()), true, problems);
}

CacheFileReport inspectCacheFile(const std::string& path) {
    CacheFileReport report;
    report.path = path;

    std::FILE* stream = openInputFile(path, report.openError, &report.fileSize);
    if (stream == nullptr) return report;
    report.opened = true;

    // The header is read by itself first, so its counts are in the report even when the frame
    // cannot be read.
    report.headerRead = meshcache::readCacheHeader(stream, report.header).ok();
    // The frame reader starts from the beginning of the file, header included; rewind also clears
    // an end-of-file or error mark left by a short header read.
    std::rewind(stream);
    report.readStatus = meshcache::readCacheFrame(stream, report.frame);
    std::fclose(stream);
    report.frameRead = report.readStatus.ok();

    if (!report.headerRead) {
        report.problems.push_back("truncated: the file holds " + std::to_string(report.fileSize) +
                                  " bytes, less than the 16-byte header");
        return report;
    }
    // This runs before the frame's result is looked at, so a cut-off file is described in bytes
    // rather than by the reader's status.
    checkLengths(report.header, report.fileSize, report.expectedSizeKnown, report.expectedSize, report.problems);
    if (!report.frameRead) {
        // The length checks usually say it better; the reader's word is the
        // fallback (an I/O error, a size that overflows).
        if (report.problems.empty()) report.problems.push_back(meshcache::describe(report.readStatus));
        // Drops whatever the failed read left behind, so no caller works on half a frame.
        report.frame = CacheFrame{};
        return report;
    }
    checkFrameStructure(report.header, report.fileSize, report.frame, report.variant, report.problems);
    return report;
}

// An empty string means that the file opened and no check objected.
std::string firstProblem(const CacheFileReport& report) {
    if (!report.opened) return report.openError;
    if (!report.problems.empty()) return report.problems.front();
    return std::string();
}

}  // namespace mcf
