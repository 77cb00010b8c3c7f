/*
 * Writes and reads MDD point caches: two big-endian 32-bit counts (frames, points), then one
 * float32 time in seconds per frame, then the points frame by frame. A caller runs begin, then
 * sample for each frame, then end, on one stream that moves straight through. Frame numbers are
 * stored only as times, so both directions depend on mddFrameTime and on the same frame rate. The
 * decoder holds the counts against the file size before it reserves memory or reads a time.
 */
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "meshcache/byte_order.h"
#include "meshcache/mdd.h"

#include "float32_points.h"

namespace meshcache {

namespace {

constexpr std::size_t kCountBytes = 8;
constexpr std::size_t kTimeBytes = 4;
constexpr std::size_t kPointBytes = kFloat32PointBytes;

// Writes the counts and all times in begin, so the number of frames must be known before the first
// sample; each sample then adds only its points.
class MddEncoder : public PointSequenceEncoder {
public:
    explicit MddEncoder(double fps) : fps_(fps) {}

    const char* name() const override { return "MDD"; }

    bool acceptsGrid(const SampleGrid& grid, std::string& error) const override
    {
        // Rounding to float32 moves a time by at most one part in 2^24. At frame 8388608, which is
        // 2^23, that is no more than half a frame, so time * fps still rounds back to the frame it
        // was written for.
        if (grid.firstFrame < -kMddLargestExactFrame || grid.lastFrame() > kMddLargestExactFrame) {
            error = "MDD keeps times as 32-bit floats: use frames within +-8388608";
            return false;
        }
        return true;
    }

    bool acceptsPointCount(std::size_t pointCount, std::string& error) const override
    {
        return acceptsFloat32PointCount("MDD", "frame", pointCount, error);
    }

    bool begin(std::FILE* out, const SampleGrid& grid, std::size_t pointCount, std::string& error) override
    {
        // Both checks are repeated here, before the first byte is written, so a caller that
        // skipped them gets an error and not a partly written file.
        if (!acceptsGrid(grid, error) || !acceptsPointCount(pointCount, error))
            return false;
        // The count is stored as a signed 32-bit number; a larger one would change its value in
        // the cast below.
        if (grid.count > INT32_MAX) {
            error = std::to_string(grid.count) + " frames, more than MDD counts in 32 bits";
            return false;
        }
        points_.start(pointCount);
        unsigned char counts[kCountBytes];
        storeBeInt32(counts, static_cast<std::int32_t>(grid.count));
        storeBeInt32(counts + 4, static_cast<std::int32_t>(pointCount));
        if (std::fwrite(counts, 1, sizeof counts, out) != sizeof counts) {
            error = writeFailureText();
            return false;
        }
        // One time at a time: stdio gathers them, and no buffer is sized by
        // the frame count.
        for (std::int64_t i = 0; i < grid.count; ++i) {
            unsigned char time[kTimeBytes];
            storeBeFloat32(time, mddFrameTime(static_cast<std::int32_t>(grid.frame(i)), fps_));
            if (std::fwrite(time, 1, sizeof time, out) != sizeof time) {
                error = writeFailureText();
                return false;
            }
        }
        return true;
    }

    bool sample(std::FILE* out, const std::vector<CachePoint>& points, std::string& error) override
    {
        return points_.write(out, points, error);
    }

    // Nothing to complete: the counts went out in begin, so the stream need not be rewound.
    bool end(std::FILE*, std::string&) override { return true; }

private:
    double fps_;
    Float32PointWriter points_{PointByteOrder::Big, "frame"};
};

// The bytes a file of these counts holds, or false when that is not a
// count of bytes (negative counts) or passes what 64 bits hold.
bool mddFileSize(std::int32_t frames, std::int32_t points, std::uint64_t fileSize, std::uint64_t& size)
{
    // A negative count must be refused before the casts below, which would turn it into a huge
    // unsigned one.
    if (frames < 0 || points < 0)
        return false;
    // A frame takes 4 + points * 12 bytes, below 2^35; frames times that
    // could pass 2^64, so the frames the size holds are counted instead.
    const std::uint64_t frameBytes = kTimeBytes + static_cast<std::uint64_t>(points) * kPointBytes;
    // Divides the bytes after the counts by the size of a frame. For 10 frames of 100 points a
    // frame takes 4 + 1200 = 1204 bytes, and a file of 12048 bytes holds (12048 - 8) / 1204 = 10
    // of them. The size test comes first, or the subtraction would wrap. A longer file passes too,
    // so callers compare size with fileSize themselves.
    if (fileSize < kCountBytes || static_cast<std::uint64_t>(frames) > (fileSize - kCountBytes) / frameBytes)
        return false;
    // Cannot overflow: the division above has shown that the product fits in fileSize.
    size = kCountBytes + static_cast<std::uint64_t>(frames) * frameBytes;
    return true;
}

// The frame a stored time stands for at `fps`.
bool timeFrame(float time, double fps, std::int32_t& frame, std::string& error)
{
    if (!std::isfinite(time)) {
        error = "a stored time is not a finite number";
        return false;
    }
    // At 24 frames per second a stored 1/24 comes back as 1 within a tiny error and is frame 1. A
    // stored 0.05 gives 1.2, which is neither near a whole frame nor the time frame 1 is written
    // at, and is refused below.
    const double exact = static_cast<double>(time) * fps;
    const double rounded = std::round(exact);
    // Must come before the cast: converting a double outside the int32 range is undefined.
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max()) {
        error = "time " + std::to_string(time) + " s falls on frame " + std::to_string(exact) +
                ", outside the range of frame numbers";
        return false;
    }
    const auto candidate = static_cast<std::int32_t>(rounded);
    // Far from frame 0 a float32 time is coarser than a thousandth of a
    // frame: the time the frame itself is written at counts as exact.
    if (std::fabs(exact - rounded) > 1e-3 && mddFrameTime(candidate, fps) != time) {
        error = "time " + std::to_string(time) + " s falls on frame " + std::to_string(exact) + " at " +
                std::to_string(fps) + " frames per second, not a whole frame (is the frame rate right?)";
        return false;
    }
    frame = candidate;
    return true;
}

// Turns the stored times back into frame numbers at the rate in timing_, and numbers them from
// timing_.start when one is given.
class MddDecoder : public PointSequenceDecoder {
public:
    explicit MddDecoder(const MddTiming& timing) : timing_(timing) {}

    const char* name() const override { return "MDD"; }

    bool begin(std::FILE* in, std::uint64_t fileSize, PointSequenceContents& contents, std::string& error) override
    {
        // Emptied first and filled only after every check has passed, so a failed begin leaves no
        // counts or frames behind.
        contents = PointSequenceContents{};
        unsigned char counts[kCountBytes] = {};
        const std::size_t got = std::fread(counts, 1, sizeof counts, in);
        if (got < kCountBytes || fileSize < kCountBytes) {
            const std::uint64_t held = got < kCountBytes ? got : fileSize;
            error = "not an MDD file: " + std::to_string(held) + " bytes, less than its two 4-byte counts";
            return false;
        }
        const std::int32_t frames = loadBeInt32(counts);
        const std::int32_t points = loadBeInt32(counts + 4);
        if (frames < 0 || points < 0) {
            error = "negative count in the MDD header: " + std::to_string(frames) + " frames, " +
                    std::to_string(points) + " points";
            return false;
        }
        std::uint64_t expected = 0;
        // Negative counts were refused above, so a false here can only mean that the file is too
        // short for its header.
        if (!mddFileSize(frames, points, fileSize, expected)) {
            error = "truncated: the MDD header announces " + std::to_string(frames) + " frames of " +
                    std::to_string(points) + " points (" +
                    std::to_string(kTimeBytes + static_cast<std::uint64_t>(points) * kPointBytes) +
                    " bytes each), the file holds " + std::to_string(fileSize) + " bytes";
            return false;
        }
        // The size must match exactly: the format has no signature, and a surplus is a sign that
        // the counts are not what they seem.
        if (fileSize > expected) {
            error = std::to_string(fileSize - expected) + " bytes beyond the frames its header announces";
            return false;
        }
        // The count was checked against the size only through the time
        // each frame takes: frames of no points would all pass.
        if (frames > 0 && points == 0) {
            error = "holds 0 points per frame: its " + std::to_string(frames) + " frames hold nothing";
            return false;
        }
        // Matters where size_t has 32 bits: there the limit is 357913941 points, below what the
        // int32 count can announce.
        if (static_cast<std::uint64_t>(points) > SIZE_MAX / kPointBytes) {
            error = "holds " + std::to_string(points) + " points per frame, more than this machine can address";
            return false;
        }
        std::vector<std::int32_t> numbers;
        // The size check bounds this reservation: each announced frame is backed by at least the 4
        // bytes of its time.
        numbers.reserve(static_cast<std::size_t>(frames));
        std::int32_t firstOnGrid = 0;
        for (std::int32_t i = 0; i < frames; ++i) {
            unsigned char time[kTimeBytes];
            if (std::fread(time, 1, sizeof time, in) != sizeof time) {
                error = "truncated inside the times";
                return false;
            }
            std::int32_t frame = 0;
            if (!timeFrame(loadBeFloat32(time), timing_.fps, frame, error)) {
                error = "frame " + std::to_string(i) + ": " + error;
                return false;
            }
            if (i == 0)
                firstOnGrid = frame;
            if (timing_.startGiven) {
                // Shifts the whole sequence and keeps its gaps: with start 101, stored frames 1, 2
                // and 4 become 101, 102 and 104. The sum is made in 64 bits so that the range test
                // sees the true value.
                const std::int64_t renumbered = std::int64_t{timing_.start} + frame - firstOnGrid;
                if (renumbered < INT32_MIN || renumbered > INT32_MAX) {
                    error = "frame " + std::to_string(i) + " would be numbered " + std::to_string(renumbered) +
                            ", outside the range of frame numbers";
                    return false;
                }
                frame = static_cast<std::int32_t>(renumbered);
            }
            // Equal times and times that go back are both refused, which keeps the list strictly
            // ascending.
            if (!numbers.empty() && frame <= numbers.back()) {
                error = "frames " + std::to_string(i - 1) + " and " + std::to_string(i) + " land on frames " +
                        std::to_string(numbers.back()) + " and " + std::to_string(frame) +
                        ": times must grow by at least a frame at " + std::to_string(timing_.fps) +
                        " frames per second";
                return false;
            }
            numbers.push_back(frame);
        }
        // The stream now stands just behind the times, at the first frame's points, where sample
        // goes on reading.
        contents.pointCount = static_cast<std::size_t>(points);
        contents.frames = std::move(numbers);
        points_.start(contents.pointCount, frames);
        return true;
    }

    bool sample(std::FILE* in, std::vector<CachePoint>& points, std::string& error) override
    {
        return points_.read(in, points, error);
    }

    bool end(std::FILE*, std::string& error) override { return points_.finish(error); }

private:
    MddTiming timing_;
    Float32PointReader points_{PointByteOrder::Big, "frame"};
};

}  // namespace

// Divides in double and rounds once to float32. The encoder stores this value and timeFrame
// compares with it bit for bit, so a change in the arithmetic would make the decoder refuse coarse
// times in files already written.
float mddFrameTime(std::int32_t frame, double fps)
{
    return static_cast<float>(frame / fps);
}

std::unique_ptr<PointSequenceEncoder> makeMddEncoder(double fps)
{
    return std::make_unique<MddEncoder>(fps);
}

std::unique_ptr<PointSequenceDecoder> makeMddDecoder(const MddTiming& timing)
{
    return std::make_unique<MddDecoder>(timing);
}

// MDD has no signature, so an exact match of counts and size is the evidence there is. It does not
// promise that begin succeeds: 10 frames of 0 points agree with 48 bytes, yet begin refuses them.
// The size test goes first, so fewer than 8 bytes are not read as counts.
bool countsAgreeWithMddSize(const unsigned char* bytes, std::size_t size, std::uint64_t fileSize)
{
    std::uint64_t expected = 0;
    return size >= kCountBytes && mddFileSize(loadBeInt32(bytes), loadBeInt32(bytes + 4), fileSize, expected) &&
           expected == fileSize;
}

}  // namespace meshcache
