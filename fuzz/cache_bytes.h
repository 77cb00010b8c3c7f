// An independent reading of a mesh cache file's bytes, for the fuzzers to
// hold the library's readers against: little-endian fields and where each
// section ends, worked out here rather than with the library's own code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace meshcache_fuzz {

inline std::int32_t int32At(const std::uint8_t* bytes)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                               static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    std::int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline std::uint64_t bits64At(const std::uint8_t* bytes)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = bits << 8 | bytes[i];
    }
    return bits;
}

inline double float64At(const std::uint8_t* bytes)
{
    const std::uint64_t bits = bits64At(bytes);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What a file of `size` bytes announces, and whether it holds it.
struct AnnouncedFile {
    bool hasHeader = false;
    std::int32_t polygons = 0;      // P
    std::int32_t points = 0;        // V
    std::int32_t faceVertices = 0;  // F
    std::int32_t uvs = 0;           // U
    bool anyNegative = false;
    // Offsets where sections 1 to 4 end (64 bits: counts are below 2^31).
    std::uint64_t polygonsEnd = 0, faceVerticesEnd = 0, pointsEnd = 0, uvsEnd = 0;

    AnnouncedFile(const std::uint8_t* data, std::size_t size)
    {
        hasHeader = size >= 16;
        if (!hasHeader) {
            return;
        }
        polygons = int32At(data);
        points = int32At(data + 4);
        faceVertices = int32At(data + 8);
        uvs = int32At(data + 12);
        anyNegative = polygons < 0 || points < 0 || faceVertices < 0 || uvs < 0;
        if (anyNegative) {
            return;
        }
        polygonsEnd = 16 + 4 * static_cast<std::uint64_t>(polygons);
        faceVerticesEnd = polygonsEnd + 8 * static_cast<std::uint64_t>(faceVertices);
        pointsEnd = faceVerticesEnd + 24 * static_cast<std::uint64_t>(points);
        uvsEnd = pointsEnd + 16 * static_cast<std::uint64_t>(uvs);
    }
};

}  // namespace meshcache_fuzz
