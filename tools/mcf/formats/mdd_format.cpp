/*
 * Converts between the MDD file's big-endian bytes and counts, times and points in memory, without
 * doing any file access itself. The counts are decoded first and checked against the file size, as
 * the sizes of the time and point blocks follow from them. All floats pass through the 32-bit
 * integer helpers, so the byte order is settled in one place. The last two functions map frame
 * numbers to stored seconds and back, and the way back uses the forward conversion to decide what
 * counts as a whole frame.
 */
#include "formats/mdd_format.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace mcf {

namespace {

void putUint32(unsigned char* out, std::uint32_t value)
{
    // Shifts work on the value, not on its layout in memory, so the result is the same on any
    // host: 258 (0x00000102) is written as 00 00 01 02.
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

std::uint32_t getUint32(const unsigned char* in)
{
    // Each byte is widened to unsigned before the shift; left as it is, it would become a signed
    // int, and a byte of 0x80 or more shifted by 24 would not fit.
    return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) |
           std::uint32_t{in[3]};
}

void putFloat(unsigned char* out, float value)
{
    std::uint32_t bits = 0;
    // memcpy takes over the bit pattern unchanged, where reading the float through an integer
    // pointer would break the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    putUint32(out, bits);
}

float getFloat(const unsigned char* in)
{
    const std::uint32_t bits = getUint32(in);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

void encodeMddCounts(const MddCounts& counts, unsigned char bytes[kMddCountBytes])
{
    putUint32(bytes, static_cast<std::uint32_t>(counts.frameCount));
    putUint32(bytes + 4, static_cast<std::uint32_t>(counts.pointCount));
}

bool decodeMddCounts(const unsigned char bytes[kMddCountBytes], std::uint64_t fileSize, MddCounts& counts,
                     std::uint64_t& trailingBytes, std::string& error)
{
    if (fileSize < kMddCountBytes) {
        error = "not an MDD file: " + std::to_string(fileSize) + " bytes, less than its two 4-byte counts";
        return false;
    }
    // The stored bits are taken as signed, so FF FF FF FF becomes -1 and is refused below.
    counts.frameCount = static_cast<std::int32_t>(getUint32(bytes));
    counts.pointCount = static_cast<std::int32_t>(getUint32(bytes + 4));
    if (counts.frameCount < 0 || counts.pointCount < 0) {
        error = "negative count in the MDD header: " + std::to_string(counts.frameCount) + " frames, " +
                std::to_string(counts.pointCount) + " points";
        return false;
    }
    // A frame takes 4 + points * 12 bytes, below 2^35; frames times that
    // could pass 2^64, so the frames the size holds are counted instead.
    const std::uint64_t frameBytes = kMddTimeBytes + static_cast<std::uint64_t>(counts.pointCount) * kMddPointBytes;
    const std::uint64_t frames = static_cast<std::uint64_t>(counts.frameCount);
    // The subtraction cannot wrap, as shorter files have returned, and frameBytes is at least 4,
    // so there is no division by zero. Two frames of 3 points take 40 bytes each: a file of 90
    // bytes holds 82 / 40 = 2 frames and passes, one of 87 holds 79 / 40 = 1 and is truncated.
    if (frames > (fileSize - kMddCountBytes) / frameBytes) {
        error = "truncated: the MDD header announces " + std::to_string(frames) + " frames of " +
                std::to_string(counts.pointCount) + " points (" + std::to_string(frameBytes) +
                " bytes each), the file holds " + std::to_string(fileSize) + " bytes";
        return false;
    }
    // The check above bounds the product by the bytes after the counts, so neither it nor the
    // difference can overflow. For the 90-byte file this gives 90 - 8 - 80 = 2.
    trailingBytes = fileSize - kMddCountBytes - frames * frameBytes;
    return true;
}

void encodeMddTimes(const std::vector<float>& times, std::vector<unsigned char>& bytes)
{
    bytes.resize(times.size() * kMddTimeBytes);
    for (std::size_t i = 0; i < times.size(); ++i)
        putFloat(bytes.data() + i * kMddTimeBytes, times[i]);
}

void decodeMddTimes(const unsigned char* bytes, std::size_t count, std::vector<float>& times)
{
    times.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        times[i] = getFloat(bytes + i * kMddTimeBytes);
}

void encodeMddPoints(const std::vector<meshcache::CachePoint>& points, std::vector<unsigned char>& bytes)
{
    bytes.resize(points.size() * kMddPointBytes);
    unsigned char* out = bytes.data();
    for (const auto& point : points) {
        // Coordinates are narrowed to float32 and w is dropped, so a cache taken through MDD and
        // back need not match the original bit for bit.
        putFloat(out, static_cast<float>(point.x));
        putFloat(out + 4, static_cast<float>(point.y));
        putFloat(out + 8, static_cast<float>(point.z));
        out += kMddPointBytes;
    }
}

void decodeMddPoints(const unsigned char* bytes, std::size_t count, std::vector<meshcache::CachePoint>& points)
{
    points.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* in = bytes + i * kMddPointBytes;
        points[i] = meshcache::CachePoint{getFloat(in), getFloat(in + 4), getFloat(in + 8), 1.0};
    }
}

float mddFrameTime(std::int32_t frame, double fps)
{
    // The division is done in double and rounded to float once, at the end. mddTimeFrame compares
    // against this very result, so a change to the rounding here also changes which times it
    // accepts.
    return static_cast<float>(frame / fps);
}

bool mddTimeFrame(float time, double fps, std::int32_t& frame, std::string& error)
{
    // NaN has to be stopped here: it would pass both range comparisons below, which are false for
    // it, and reach the cast to an integer.
    if (!std::isfinite(time)) {
        error = "a stored time is not a finite number";
        return false;
    }
    const double exact = static_cast<double>(time) * fps;
    const double rounded = std::round(exact);
    // Checked before the cast, because converting a double outside the int32 range is undefined.
    // Both limits are exact as doubles.
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max()) {
        error = "time " + std::to_string(time) + " s falls on frame " + std::to_string(exact) +
                ", outside the range of frame numbers";
        return false;
    }
    const auto candidate = static_cast<std::int32_t>(rounded);
    // Far from frame 0 a float32 time is coarser than a thousandth of a
    // frame: the time that frame itself would be stored as counts as exact.
    if (std::fabs(exact - rounded) > 1e-3 && mddFrameTime(candidate, fps) != time) {
        error = "time " + std::to_string(time) + " s falls on frame " + std::to_string(exact) + " at " +
                std::to_string(fps) + " frames per second, not a whole frame (is --fps right?)";
        return false;
    }
    // Set only on success; after a false return the caller's value is unchanged.
    frame = candidate;
    return true;
}

}  // namespace mcf
