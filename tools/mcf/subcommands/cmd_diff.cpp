// mcf diff: do two frames share their topology, and how far apart are their
// points.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/cache_inspect.h"
#include "cli/cache_json.h"
#include "cli/diagnostics.h"
#include "cli/json_writer.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

const char kHelp[] = "Usage: mcf diff [--tolerance D] [--json] A B\n"
                     "Compares two mesh cache files: whether they share their topology (the\n"
                     "same point count, polygon sizes and vertex ids, and UV ids where both\n"
                     "hold UVs: without UVs the ids mean nothing), whether their UVs are\n"
                     "equal, and the largest distance between corresponding points (over the\n"
                     "points both hold) and which point it is.\n"
                     "\n"
                     "The text ends with a line \"equal\" or \"differ\".\n"
                     "\n"
                     "  --tolerance D   the largest point distance still taken as equal (0)\n"
                     "  --json          the result as one JSON object: \"format\" (\"mcf-diff/1\"),\n"
                     "                  \"a\", \"b\", \"error\" (null, or why a file could not be\n"
                     "                  read; the comparison's keys are then null), the\n"
                     "                  comparison and \"equal\"\n"
                     "\n" MCF_JSON_NUMBERS_HELP "\n"
                     "Exit status: 0 when the topology and the UVs are the same and no point\n"
                     "moved further than the tolerance, 1 when they differ or a file cannot\n"
                     "be read.\n";

struct Comparison {
    bool sameTopology = true;
    std::string topologyDifference;  // the first one found
    bool sameUvs = true;
    double largestDistance = 0.0;
    std::size_t largestAt = 0;
    std::size_t comparedPoints = 0;
};

Comparison compare(const meshcache::CacheFrame& a, const meshcache::CacheFrame& b)
{
    Comparison result;
    auto differ = [&](const std::string& why) {
        if (result.sameTopology)
            result.topologyDifference = why;
        result.sameTopology = false;
    };
    if (a.points.size() != b.points.size()) {
        differ("point counts differ: " + std::to_string(a.points.size()) + " and " + std::to_string(b.points.size()));
    }
    if (a.polygonCounts != b.polygonCounts)
        differ("polygon sizes differ");
    if (a.polygonConnects != b.polygonConnects)
        differ("vertex ids differ");
    // Where a file holds no UVs its ids name nothing, so only a pair of
    // textured files can disagree on them; a textured and an untextured
    // file differ in their UVs below.
    if (!a.uValues.empty() && !b.uValues.empty() && a.uvIds != b.uvIds)
        differ("UV ids differ");
    result.sameUvs = a.uValues == b.uValues && a.vValues == b.vValues;

    result.comparedPoints = std::min(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < result.comparedPoints; ++i) {
        const double dx = a.points[i].x - b.points[i].x;
        const double dy = a.points[i].y - b.points[i].y;
        const double dz = a.points[i].z - b.points[i].z;
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance > result.largestDistance || std::isnan(distance)) {
            result.largestDistance = distance;
            result.largestAt = i;
            if (std::isnan(distance))
                break;  // nothing compares further than "not a number"
        }
    }
    return result;
}

int run(const Arguments& args)
{
    if (args.positionals().size() != 2)
        return reportUsage("diff", "expects two files, A and B");
    double tolerance = 0.0;
    if (const std::string* text = args.value("tolerance")) {
        char* end = nullptr;
        tolerance = std::strtod(text->c_str(), &end);
        if (text->empty() || *end != '\0' || !(tolerance >= 0.0)) {
            return reportUsage("diff", "--tolerance needs a distance of 0 or more, not '" + *text + "'");
        }
    }
    const CacheFileReport a = inspectCacheFile(args.positionals()[0]);
    const CacheFileReport b = a.frameRead ? inspectCacheFile(args.positionals()[1]) : CacheFileReport{};
    const CacheFileReport* unreadable = !a.frameRead ? &a : !b.frameRead ? &b : nullptr;
    const Comparison result = unreadable == nullptr ? compare(a.frame, b.frame) : Comparison{};
    const bool equal = unreadable == nullptr && result.sameTopology && result.sameUvs &&
                       !(result.largestDistance > tolerance) && !std::isnan(result.largestDistance);
    const bool known = unreadable == nullptr;

    if (args.has("json")) {
        std::string text;
        JsonWriter json(text);
        beginDocument(json, "diff");
        json.key("a");
        json.value(args.positionals()[0]);
        json.key("b");
        json.value(args.positionals()[1]);
        writeError(json, known ? std::string() : unreadable->path + ": " + firstProblem(*unreadable));
        writeKnown(json, "sameTopology", known, result.sameTopology);
        json.key("topologyDifference");
        if (known && !result.sameTopology) {
            json.value(result.topologyDifference);
        } else {
            json.null();
        }
        writeKnown(json, "sameUvs", known, result.sameUvs);
        writeKnown(json, "comparedPoints", known, static_cast<std::uint64_t>(result.comparedPoints));
        writeKnown(json, "largestDistance", known && result.comparedPoints > 0, result.largestDistance);
        writeKnown(json, "largestDistancePoint", known && result.comparedPoints > 0,
                   static_cast<std::uint64_t>(result.largestAt));
        json.key("tolerance");
        json.value(tolerance);
        json.key("equal");
        json.value(equal);
        json.endObject();
        writeStandardOutput(text);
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
    if (!known)
        return reportFailure(unreadable->path, firstProblem(*unreadable));
    return equal ? kExitOk : kExitFailed;
}

}  // namespace

Subcommand diffSubcommand()
{
    return Subcommand{"diff",
                      "compare two cache files: topology and largest point distance",
                      kHelp,
                      {{"tolerance", 0, true}, {"json", 0, false}},
                      run};
}

}  // namespace mcf
