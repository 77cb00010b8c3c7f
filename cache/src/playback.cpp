/*
 * Plays one requested frame from stored frame files. chooseFrames picks the stored frame to read
 * and, on a stepped grid, the one after it with a weight; the first file is read whole, the second
 * for its points alone, and the first sink's points are then moved in place toward the second's.
 * Either read failing ends the work early, and the result says how far it came.
 */
#include "meshcache/playback.h"

#include <cstddef>

#include "frame_reading.h"
#include "meshcache/container_sinks.h"
#include "meshcache/file_names.h"

namespace meshcache {
namespace {

enum class Reading {
    Whole,
    PointsOnly
};

SampleResult readSample(const std::string& fileName, Reading reading, CacheFrameSink& sink)
{
    SampleResult result;
    result.fileName = fileName;
    std::FILE* stream = openFrameFile(fileName, result.open);
    if (stream == nullptr) {
        result.state = SampleState::NotOpened;
        return result;
    }
    detail::HeaderReport report;
    result.status = reading == Reading::Whole ? detail::readFrame(stream, sink, &report)
                                              : detail::readPoints(stream, sink, &report);
    std::fclose(stream);
    // Copied even when the read failed, so a caller can tell a bad header from bad data after a
    // good one.
    result.headerRead = report.headerRead;
    result.header = report.header;
    result.state = result.status ? SampleState::Read : SampleState::NotRead;
    return result;
}

std::size_t pointCountOf(const SampleResult& sample)
{
    return static_cast<std::size_t>(sample.header.vertexCount);
}

}  // namespace

PlaybackResult playFrame(const PlaybackRequest& request, CacheFrameSink& firstSample, CacheFrameSink& nextSample)
{
    PlaybackResult result;
    result.sample = chooseFrames(request.frame, request.minFrame, request.maxFrame, request.frameStep);
    result.first = readSample(frameFileName(request.prefix, result.sample.sampleFrame), Reading::Whole, firstSample);
    if (!result.first.read() || !result.sample.useNext) {
        return result;
    }
    // Only after the first file was read whole and closed.
    result.next = readSample(frameFileName(request.prefix, result.sample.nextFrame), Reading::PointsOnly, nextSample);
    // The first sample stays in its sink as read, unblended.
    if (!result.next.read()) {
        return result;
    }
    const std::size_t count = pointCountOf(result.first);
    const std::size_t nextCount = pointCountOf(result.next);
    // Neither sink is asked for its points when one file has none. With frames stored from 1 by 5,
    // frame 8 blends 6 toward 11 by 2/5.
    if (count > 0 && nextCount > 0) {
        blendPoints(firstSample.points(), count, nextSample.points(), nextCount, result.sample.weight);
    }
    // Set even when there was no point to move.
    result.blended = true;
    return result;
}

PlaybackResult playFrame(const PlaybackRequest& request, CacheFrame& firstSample, std::vector<CachePoint>& nextPoints)
{
    FrameContainerSink first(firstSample);
    PointsContainerSink next(nextPoints);
    return playFrame(request, first, next);
}

}  // namespace meshcache
