/*
 * Describes a numbered sequence: its step, its gaps, the runs of frames whose headers agree, and
 * the frames where the counts change. describeFrames works from the frame numbers alone, and
 * listSequence builds on it by reading the header of each file. Both depend on the numbers being
 * sorted and free of duplicates, which describeFrames sees to first. The remaining functions
 * decide whether a word means a folder or a prefix, and print a range.
 */
#include "sequences/sequence_listing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/diagnostics.h"
#include "meshcache/file_names.h"

namespace mcf {

namespace {

struct HeaderRead {
    bool read = false;
    meshcache::CacheHeader header;
    meshcache::CacheVariant variant = meshcache::CacheVariant::Unknown;
    std::string error;
};

HeaderRead readHeader(const std::string& path)
{
    HeaderRead result;
    std::uint64_t bytes = 0;
    std::FILE* stream = openInputFile(path, result.error, &bytes);
    if (stream == nullptr)
        return result;
    const meshcache::CacheStatus status = meshcache::readCacheHeader(stream, result.header);
    // Closed before the status is looked at, so a bad header does not leak the stream.
    std::fclose(stream);
    if (!status) {
        result.error = meshcache::describe(status);
        return result;
    }
    result.read = true;
    result.variant = meshcache::variantOf(result.header, bytes);
    return result;
}

bool sameCounts(const HeaderRead& a, const CountRun& run)
{
    if (a.read != run.headerRead)
        return false;
    // Unreadable files with the same error text count as alike, so a stretch of frames failing for
    // one reason becomes a single run.
    if (!a.read)
        return a.error == run.error;
    return a.header.polygonCount == run.header.polygonCount && a.header.vertexCount == run.header.vertexCount &&
           a.header.faceVertexCount == run.header.faceVertexCount && a.header.uvCount == run.header.uvCount &&
           a.variant == run.variant;
}

// Unlike the overload above, this ignores the variant: a change of variant alone starts a new run
// but is not listed in `changes`.
bool sameCounts(const meshcache::CacheHeader& a, const meshcache::CacheHeader& b)
{
    return a.polygonCount == b.polygonCount && a.vertexCount == b.vertexCount &&
           a.faceVertexCount == b.faceVertexCount && a.uvCount == b.uvCount;
}

}  // namespace

SequenceListing describeFrames(const std::string& prefix, std::vector<std::int32_t> frames)
{
    SequenceListing listing;
    listing.prefix = prefix;
    std::sort(frames.begin(), frames.end());
    // unique drops only adjacent duplicates, so the sort has to come first.
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    listing.frames = std::move(frames);
    if (listing.frames.size() < 2)
        return listing;

    const std::int64_t step = meshcache::storedStep(listing.frames);
    listing.step = step;
    // A last frame short of the grid follows its grid frame with no gap.
    const std::size_t gridFrames = listing.frames.size() - (meshcache::endsShortOfStep(listing.frames, step) ? 1 : 0);
    // Including a short last frame would spoil the figures: with step 4, going from 9 to 10 would
    // give a gap of 13..6 and count -1 missing.
    for (std::size_t i = 1; i < gridFrames; ++i) {
        const std::int64_t previous = listing.frames[i - 1];
        const std::int64_t next = listing.frames[i];
        if (next - previous == step)
            continue;
        // The gap names the first and last absent grid frames. With step 2, a jump from 3 to 9
        // gives 5..7 and adds 6 / 2 - 1 = 2 to `missing`.
        listing.gaps.push_back(
            FrameRange{static_cast<std::int32_t>(previous + step), static_cast<std::int32_t>(next - step)});
        listing.missing += (next - previous) / step - 1;
    }
    return listing;
}

SequenceListing listSequence(const std::string& prefix, std::vector<std::int32_t> frames)
{
    SequenceListing listing = describeFrames(prefix, std::move(frames));
    bool anyRead = false;
    meshcache::CacheHeader lastRead;
    for (const std::int32_t frame : listing.frames) {
        const HeaderRead header = readHeader(meshcache::frameFileName(prefix, frame));
        if (header.read) {
            // Compares with the last header that could be read, so an unreadable frame in between
            // neither counts as a change nor hides one.
            if (anyRead && !sameCounts(header.header, lastRead))
                listing.changes.push_back(frame);
            anyRead = true;
            lastRead = header.header;
        }
        // A run continues over missing frames, because only listed frames are compared; `files`
        // can therefore be smaller than the range suggests.
        if (!listing.runs.empty() && sameCounts(header, listing.runs.back())) {
            listing.runs.back().frames.last = frame;
            ++listing.runs.back().files;
            continue;
        }
        CountRun run;
        run.frames = FrameRange{frame, frame};
        run.files = 1;
        run.headerRead = header.read;
        run.header = header.header;
        run.variant = header.variant;
        run.error = header.error;
        listing.runs.push_back(run);
    }
    return listing;
}

bool namesFolder(const std::string& word, const meshcache::FrameScan& asPrefix)
{
    std::error_code error;
    // The error_code overload does not throw on a file system error; a failed lookup counts as no
    // folder. An empty word also stops here, before back() would be undefined.
    if (!std::filesystem::is_directory(word, error))
        return false;
    // A name that is both a folder and a prefix with frames is taken as the prefix, unless a
    // trailing slash asks for the folder.
    return word.back() == '/' || !asPrefix.listed || asPrefix.frames.empty();
}

std::string rangeText(const FrameRange& range, std::int64_t step)
{
    // A single frame has no use for a step; longer ranges read "1..9" or "1..9 every 2".
    if (range.first == range.last)
        return std::to_string(range.first);
    std::string text = std::to_string(range.first) + ".." + std::to_string(range.last);
    if (step > 1)
        text += " every " + std::to_string(step);
    return text;
}

}  // namespace mcf
