/*
 * Writes and reads PC2 point caches: a 32-byte little-endian header, then the points sample by
 * sample. The header stores a start frame and a rate, not a number for each sample, so the decoder
 * works out every frame number in sampleFrame and refuses files whose samples miss whole frames or
 * share one. As with any sequence codec here, begin comes first, then sample for each frame in
 * order, then end. The decoder settles all questions of size in begin, before it reserves memory
 * by a count from the file.
 */
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>

#include "meshcache/byte_order.h"
#include "meshcache/pc2.h"

#include "float32_points.h"

namespace meshcache {

namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kPointBytes = kFloat32PointBytes;
// The closing NUL is part of the signature, so all 12 bytes are written and compared.
const char kMagic[12] = {'P', 'O', 'I', 'N', 'T', 'C', 'A', 'C', 'H', 'E', '2', '\0'};

class Pc2Encoder : public PointSequenceEncoder {
public:
    const char* name() const override { return "PC2"; }

    bool acceptsGrid(const SampleGrid& grid, std::string& error) const override
    {
        // A float32 holds every whole number up to 2^24 = 16777216 exactly; 16777217 would already
        // be stored as a neighbour. The start frame goes into the header in that form.
        if (grid.firstFrame < -kPc2LargestExactFrame || grid.lastFrame() > kPc2LargestExactFrame) {
            error = "PC2 keeps frame numbers as 32-bit floats: use frames within +-16777216";
            return false;
        }
        return true;
    }

    bool acceptsPointCount(std::size_t pointCount, std::string& error) const override
    {
        return acceptsFloat32PointCount("PC2", "sample", pointCount, error);
    }

    bool begin(std::FILE* out, const SampleGrid& grid, std::size_t pointCount, std::string& error) override
    {
        if (!acceptsGrid(grid, error) || !acceptsPointCount(pointCount, error))
            return false;
        points_.start(pointCount);
        // The layout is the signature in bytes 0 to 11, then 4 bytes each for version, points,
        // start frame, rate and samples. Pc2Decoder::begin reads the same offsets, so the two must
        // change together.
        unsigned char header[kHeaderBytes];
        std::memcpy(header, kMagic, sizeof kMagic);
        // Version 1, the only one the decoder accepts.
        storeLeInt32(header + 12, 1);
        storeLeInt32(header + 16, static_cast<std::int32_t>(pointCount));
        storeLeFloat32(header + 20, static_cast<float>(grid.firstFrame));
        storeLeFloat32(header + 24, static_cast<float>(grid.step));
        storeLeInt32(header + 28, static_cast<std::int32_t>(grid.count));
        if (std::fwrite(header, 1, sizeof header, out) != sizeof header) {
            error = writeFailureText();
            return false;
        }
        return true;
    }

    bool sample(std::FILE* out, const std::vector<CachePoint>& points, std::string& error) override
    {
        return points_.write(out, points, error);
    }

    // The sample count is already in the header, so nothing is left to write.
    bool end(std::FILE*, std::string&) override { return true; }

private:
    Float32PointWriter points_{PointByteOrder::Little, "sample"};
};

// The frame of sample `index`: start + index * rate, within a thousandth
// of a whole frame and within int32.
bool sampleFrame(float start, float rate, std::int64_t index, std::int32_t& frame, std::string& error)
{
    // Computed in double from the index, not by adding the rate again and again, so rounding does
    // not pile up. Start 10 and rate 2 put sample 3 on frame 16. An error in the rate itself still
    // grows with the index: from start 0, a rate of 1.0001 passes at sample 5 (5.0005) but not at
    // sample 20 (20.002).
    const double exact = static_cast<double>(start) + static_cast<double>(index) * rate;
    const double rounded = std::round(exact);
    if (std::fabs(exact - rounded) > 1e-3) {
        error = "sample " + std::to_string(index) + " falls on frame " + std::to_string(exact) +
                ", not a whole frame (start " + std::to_string(start) + ", rate " + std::to_string(rate) + ")";
        return false;
    }
    // Has to precede the cast, which is undefined for a double outside int32. Very large values
    // get this far because they have no fraction left.
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max()) {
        error = "sample " + std::to_string(index) + " falls on frame " + std::to_string(exact) +
                ", outside the range of frame numbers";
        return false;
    }
    frame = static_cast<std::int32_t>(rounded);
    return true;
}

// Accepts a file only if its length is exactly what the header implies and its samples land on
// distinct whole frames in ascending order.
class Pc2Decoder : public PointSequenceDecoder {
public:
    const char* name() const override { return "PC2"; }

    bool begin(std::FILE* in, std::uint64_t fileSize, PointSequenceContents& contents, std::string& error) override
    {
        contents = PointSequenceContents{};
        unsigned char header[kHeaderBytes] = {};
        const std::size_t got = std::fread(header, 1, sizeof header, in);
        // Later arithmetic subtracts the header size from fileSize, so a smaller fileSize must be
        // stopped here even when 32 bytes were read.
        if (got < kHeaderBytes || fileSize < kHeaderBytes) {
            const std::uint64_t held = got < kHeaderBytes ? got : fileSize;
            error = "not a PC2 file: " + std::to_string(held) + " bytes, less than the 32-byte header";
            return false;
        }
        if (!startsAsPc2(header, got)) {
            error = "not a PC2 file: it does not start with \"POINTCACHE2\" and a NUL";
            return false;
        }
        const std::int32_t version = loadLeInt32(header + 12);
        if (version != 1) {
            error = "PC2 version " + std::to_string(version) + " is not supported (only version 1)";
            return false;
        }
        const std::int32_t points = loadLeInt32(header + 16);
        const float start = loadLeFloat32(header + 20);
        const float rate = loadLeFloat32(header + 24);
        const std::int32_t samples = loadLeInt32(header + 28);
        if (points < 0 || samples < 0) {
            error = "negative count in the PC2 header: " + std::to_string(points) + " points, " +
                    std::to_string(samples) + " samples";
            return false;
        }
        // sampleFrame relies on this: comparisons with NaN are false, so a NaN would slip past
        // both of its tests and reach the cast.
        if (!std::isfinite(start) || !std::isfinite(rate)) {
            error = "the PC2 header's start frame or sampling rate is not a finite number";
            return false;
        }
        // Samples * points * 12 can pass 2^64 (2^31 * 2^31 * 12) and wrap to
        // a size a small file holds: the samples the size holds are counted
        // instead.
        const std::uint64_t sampleBytes = static_cast<std::uint64_t>(points) * kPointBytes;
        // For 10 samples of 100 points a sample takes 1200 bytes and the file 12032. With one byte
        // less, 11999 / 1200 gives 9, and the 10 samples are refused. Samples of 0 points are kept
        // out of the division and dealt with further down.
        if (sampleBytes != 0 && static_cast<std::uint64_t>(samples) > (fileSize - kHeaderBytes) / sampleBytes) {
            // Only picks the message: the implied size is printed when it can be computed in 64
            // bits, otherwise the counts are given in its place.
            const bool sizeFits = static_cast<std::uint64_t>(samples) <= (UINT64_MAX - kHeaderBytes) / sampleBytes;
            error = sizeFits ? "truncated: the PC2 header implies " +
                                   std::to_string(kHeaderBytes + static_cast<std::uint64_t>(samples) * sampleBytes) +
                                   " bytes, the file holds " + std::to_string(fileSize)
                             : "truncated: the PC2 header announces " + std::to_string(samples) + " samples of " +
                                   std::to_string(points) + " points, more bytes than a file holds; this one holds " +
                                   std::to_string(fileSize);
            return false;
        }
        // No overflow is possible here: the product is either 0 or known to fit in the file.
        const std::uint64_t expected = kHeaderBytes + static_cast<std::uint64_t>(samples) * sampleBytes;
        if (fileSize > expected) {
            error = std::to_string(fileSize - expected) + " bytes beyond the samples its header announces";
            return false;
        }
        // No bytes back such samples: refuse rather than size anything by
        // an unbacked count.
        if (samples > 0 && points == 0) {
            error = "holds 0 points per sample: its " + std::to_string(samples) + " samples hold nothing";
            return false;
        }
        // A single sample needs no rate, so any finite value passes for it. For more samples, a
        // positive rate means frame numbers cannot go down.
        if (samples > 1 && !(rate > 0.0f)) {
            error = "sampling rate " + std::to_string(rate) + " is not positive: the samples would share frame numbers";
            return false;
        }
        std::vector<std::int32_t> frames;
        // Bounded by the file: every sample counted here is backed by at least the 12 bytes of one
        // point.
        frames.reserve(static_cast<std::size_t>(samples));
        for (std::int64_t i = 0; i < samples; ++i) {
            std::int32_t frame = 0;
            if (!sampleFrame(start, rate, i, frame, error))
                return false;
            // A rate below a frame puts several samples on one frame number.
            if (!frames.empty() && frame == frames.back()) {
                error = "samples " + std::to_string(i - 1) + " and " + std::to_string(i) + " both land on frame " +
                        std::to_string(frame) + " (sampling rate " + std::to_string(rate) + ")";
                return false;
            }
            frames.push_back(frame);
        }
        // Set only now that every sample has a frame number, so after a failure contents stays as
        // it was reset at the top.
        contents.pointCount = static_cast<std::size_t>(points);
        contents.frames = std::move(frames);
        points_.start(contents.pointCount, samples);
        return true;
    }

    bool sample(std::FILE* in, std::vector<CachePoint>& points, std::string& error) override
    {
        return points_.read(in, points, error);
    }

    bool end(std::FILE*, std::string& error) override { return points_.finish(error); }

private:
    Float32PointReader points_{PointByteOrder::Little, "sample"};
};

}  // namespace

std::unique_ptr<PointSequenceEncoder> makePc2Encoder()
{
    return std::make_unique<Pc2Encoder>();
}

std::unique_ptr<PointSequenceDecoder> makePc2Decoder()
{
    return std::make_unique<Pc2Decoder>();
}

// The length is tested first, so a buffer shorter than the signature gives false without being
// read. Bytes after the first 12 do not matter, which lets begin pass its whole header.
bool startsAsPc2(const unsigned char* bytes, std::size_t size)
{
    return size >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

}  // namespace meshcache
