/*
 * Compares mesh frames point by point and sums the results up over two sequences. compareTakes
 * splits the two frame lists into shared frames and those only one side holds, reads each shared
 * pair, hands it to compareFrames and keeps the frame with the largest distance as the peak. NaN
 * ranks above any number in both maxima, so bad coordinates show in the result.
 */
#include "sequences/take_comparison.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "cli/cache_inspect.h"
#include "meshcache/file_names.h"

namespace mcf {

namespace {

double distance(const meshcache::CachePoint& a, const meshcache::CachePoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Runs of consecutive frames, for the frames one take holds alone.
std::vector<FrameRange> runsOf(const std::vector<std::int32_t>& frames)
{
    std::vector<FrameRange> runs;
    for (std::int32_t frame : frames) {
        // Widened to 64 bits because last + 1 would overflow at the top of the 32-bit range. The
        // frames must ascend: 3, 4, 5, 9 give the runs 3..5 and 9..9.
        if (!runs.empty() && std::int64_t{runs.back().last} + 1 == frame) {
            runs.back().last = frame;
        } else {
            runs.push_back(FrameRange{frame, frame});
        }
    }
    return runs;
}

}  // namespace

FrameComparison compareFrames(const meshcache::CacheFrame& a, const meshcache::CacheFrame& b)
{
    FrameComparison result;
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
    if (!a.uValues.empty() && !b.uValues.empty() && a.uvIds != b.uvIds)
        differ("UV ids differ");
    result.sameUvs = a.uValues == b.uValues && a.vValues == b.vValues;

    // Distances are taken even when the topology differs, over the point indexes both frames have.
    result.comparedPoints = std::min(a.points.size(), b.points.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < result.comparedPoints; ++i) {
        const double d = distance(a.points[i], b.points[i]);
        sum += d;
        // Strictly greater, so the first of equal distances is kept and identical frames leave
        // largestAt at 0. Distances 0, 3 and 1 give a largest of 3 at point 1. NaN needs its own
        // test because it never compares greater.
        if (d > result.largestDistance || std::isnan(d)) {
            result.largestDistance = d;
            result.largestAt = i;
            if (std::isnan(d))
                break;  // nothing compares further than "not a number"
        }
    }
    if (std::isnan(result.largestDistance)) {
        result.meanDistance = std::numeric_limits<double>::quiet_NaN();
    } else if (result.comparedPoints > 0) {
        result.meanDistance = sum / static_cast<double>(result.comparedPoints);
    }
    return result;
}

std::vector<float> pointDistances(const meshcache::CacheFrame& a, const meshcache::CacheFrame& b)
{
    std::vector<float> distances(a.points.size(), std::numeric_limits<float>::quiet_NaN());
    const std::size_t both = std::min(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < both; ++i)
        distances[i] = static_cast<float>(distance(a.points[i], b.points[i]));
    return distances;
}

bool withinTolerance(const FrameComparison& comparison, double tolerance)
{
    // A distance equal to the tolerance passes. NaN > tolerance is false, so without the last test
    // a NaN would pass too.
    return comparison.sameTopology && comparison.sameUvs && !(comparison.largestDistance > tolerance) &&
           !std::isnan(comparison.largestDistance);
}

TakeComparison compareTakes(const std::string& prefixA, const std::vector<std::int32_t>& framesA,
                            const std::string& prefixB, const std::vector<std::int32_t>& framesB)
{
    TakeComparison result;
    std::vector<std::int32_t> both, onlyA, onlyB;
    std::set_intersection(framesA.begin(), framesA.end(), framesB.begin(), framesB.end(), std::back_inserter(both));
    std::set_difference(framesA.begin(), framesA.end(), framesB.begin(), framesB.end(), std::back_inserter(onlyA));
    std::set_difference(framesB.begin(), framesB.end(), framesA.begin(), framesA.end(), std::back_inserter(onlyB));
    result.onlyInA = runsOf(onlyA);
    result.onlyInB = runsOf(onlyB);
    for (std::int32_t frame : both) {
        TakeFrame taken;
        taken.frame = frame;
        const CacheFileReport a = inspectCacheFile(meshcache::frameFileName(prefixA, frame));
        // b is not read once a has failed, so the error names a's file even when neither can be
        // read.
        const CacheFileReport b =
            a.frameRead ? inspectCacheFile(meshcache::frameFileName(prefixB, frame)) : CacheFileReport{};
        if (!a.frameRead || !b.frameRead) {
            const CacheFileReport& unreadable = a.frameRead ? b : a;
            taken.error = unreadable.path + ": " + firstProblem(unreadable);
        } else {
            taken.comparison = compareFrames(a.frame, b.frame);
            const FrameComparison& c = taken.comparison;
            // The earliest of equal peaks stays. A NaN replaces any number and then holds: 0.5,
            // 2.0, NaN, 9.0 ends on the third frame, as 9.0 > NaN is false.
            const bool higher = !result.peakKnown || c.largestDistance > result.peakDistance ||
                                (std::isnan(c.largestDistance) && !std::isnan(result.peakDistance));
            if (c.comparedPoints > 0 && higher) {
                result.peakKnown = true;
                result.peakFrame = frame;
                result.peakDistance = c.largestDistance;
                result.peakPoint = c.largestAt;
            }
        }
        // An unreadable frame is listed too, with its comparison left at the defaults, which
        // withinTolerance passes even at tolerance 0. Callers must look at error first.
        result.frames.push_back(std::move(taken));
    }
    return result;
}

}  // namespace mcf
