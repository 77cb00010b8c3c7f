/*
 * Converts between PC2 bytes and the program's own values, without doing any file I/O: callers
 * pass in and get back byte buffers. Numbers go through the four put and get helpers, which build
 * each one byte by byte, so the result does not depend on the machine's byte order. The header
 * functions place the fields at fixed offsets, the point functions handle one sample at a time,
 * and pc2SampleFrame turns a sample's position into a frame number using the decoded start and
 * rate.
 */
#include "formats/pc2_format.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace mcf {

namespace {

// The NUL is spelled out because it belongs to the 12 bytes written and compared.
const char kMagic[12] = {'P', 'O', 'I', 'N', 'T', 'C', 'A', 'C', 'H', 'E', '2', '\0'};

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void putUint32(unsigned char* out, std::uint32_t value)
{
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
    out[2] = static_cast<unsigned char>(value >> 16);
    out[3] = static_cast<unsigned char>(value >> 24);
}

std::uint32_t getUint32(const unsigned char* in)
{
    // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 128
    // or more would be shifted into the sign bit.
    return std::uint32_t{in[0]} | (std::uint32_t{in[1]} << 8) | (std::uint32_t{in[2]} << 16) |
           (std::uint32_t{in[3]} << 24);
}

// Copies the float's bit pattern, not its numeric value: 1.0f is 0x3F800000 and is stored as 00 00
// 80 3F. getFloat is the exact reverse.
void putFloat(unsigned char* out, float value)
{
    std::uint32_t bits = 0;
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

void encodePc2Header(const Pc2Header& header, unsigned char bytes[kPc2HeaderBytes])
{
    std::memcpy(bytes, kMagic, sizeof kMagic);
    putUint32(bytes + 12, 1);
    putUint32(bytes + 16, static_cast<std::uint32_t>(header.pointCount));
    putFloat(bytes + 20, header.startFrame);
    putFloat(bytes + 24, header.sampleRate);
    putUint32(bytes + 28, static_cast<std::uint32_t>(header.sampleCount));
}

bool decodePc2Header(const unsigned char bytes[kPc2HeaderBytes], std::uint64_t fileSize, Pc2Header& header,
                     std::uint64_t& trailingBytes, std::string& error)
{
    // Comes before any look at `bytes`, which may be only partly filled when the file is shorter
    // than a header.
    if (fileSize < kPc2HeaderBytes) {
        error = "not a PC2 file: " + std::to_string(fileSize) + " bytes, less than the 32-byte header";
        return false;
    }
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        error = "not a PC2 file: it does not start with \"POINTCACHE2\" and a NUL";
        return false;
    }
    const auto version = static_cast<std::int32_t>(getUint32(bytes + 12));
    if (version != 1) {
        error = "PC2 version " + std::to_string(version) + " is not supported (only version 1)";
        return false;
    }
    // `header` is filled in before the checks below, so after a false return it can hold refused
    // values and must not be used.
    header.pointCount = static_cast<std::int32_t>(getUint32(bytes + 16));
    header.startFrame = getFloat(bytes + 20);
    header.sampleRate = getFloat(bytes + 24);
    header.sampleCount = static_cast<std::int32_t>(getUint32(bytes + 28));
    if (header.pointCount < 0 || header.sampleCount < 0) {
        error = "negative count in the PC2 header: " + std::to_string(header.pointCount) + " points, " +
                std::to_string(header.sampleCount) + " samples";
        return false;
    }
    // pc2SampleFrame computes with these two, and a NaN would slip through its comparisons, which
    // are all false for NaN.
    if (!std::isfinite(header.startFrame) || !std::isfinite(header.sampleRate)) {
        error = "the PC2 header's start frame or sampling rate is not a finite number";
        return false;
    }
    // Both counts are below 2^31, so the product of the three fits 64 bits.
    const std::uint64_t expected = kPc2HeaderBytes + static_cast<std::uint64_t>(header.sampleCount) *
                                                         static_cast<std::uint64_t>(header.pointCount) * kPc2PointBytes;
    if (fileSize < expected) {
        error = "truncated: the PC2 header implies " + std::to_string(expected) + " bytes, the file holds " +
                std::to_string(fileSize);
        return false;
    }
    trailingBytes = fileSize - expected;
    return true;
}

// Sizes `bytes` to fit exactly, 36 bytes for 3 points, so one buffer can serve sample after
// sample. The points' w is not stored.
void encodePc2Points(const std::vector<meshcache::CachePoint>& points, std::vector<unsigned char>& bytes)
{
    bytes.resize(points.size() * kPc2PointBytes);
    unsigned char* out = bytes.data();
    for (const auto& point : points) {
        putFloat(out, static_cast<float>(point.x));
        putFloat(out + 4, static_cast<float>(point.y));
        putFloat(out + 8, static_cast<float>(point.z));
        out += kPc2PointBytes;
    }
}

void decodePc2Points(const unsigned char* bytes, std::size_t count, std::vector<meshcache::CachePoint>& points)
{
    points.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* in = bytes + i * kPc2PointBytes;
        points[i] = meshcache::CachePoint{getFloat(in), getFloat(in + 4), getFloat(in + 8), 1.0};
    }
}

// The tolerance absorbs rates that a float cannot hold exactly. With start 0 and rate 0.1, sample
// 10 falls on about 1.000000015 and becomes frame 1, while sample 5 falls near 0.5 and is refused.
bool pc2SampleFrame(const Pc2Header& header, std::int64_t index, std::int32_t& frame, std::string& error)
{
    const double exact = static_cast<double>(header.startFrame) + static_cast<double>(index) * header.sampleRate;
    const double rounded = std::round(exact);
    if (std::fabs(exact - rounded) > 1e-3) {
        error = "sample " + std::to_string(index) + " falls on frame " + std::to_string(exact) +
                ", not a whole frame (start " + std::to_string(header.startFrame) + ", rate " +
                std::to_string(header.sampleRate) + ")";
        return false;
    }
    // Must come before the cast, since converting a double outside int32's range is undefined.
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max()) {
        error = "sample " + std::to_string(index) + " falls on frame " + std::to_string(exact) +
                ", outside the range of frame numbers";
        return false;
    }
    frame = static_cast<std::int32_t>(rounded);
    return true;
}

}  // namespace mcf
