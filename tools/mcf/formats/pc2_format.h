// The Point Cache 2 format that other packages' mesh cache readers take:
//   32-byte header, little-endian:
//     char[12] "POINTCACHE2" and a NUL, int32 version (1), int32 point count,
//     float32 start frame, float32 sampling rate (frames per sample),
//     int32 sample count
//   then per sample, per point: float32 x, y, z.
// The header is untrusted input: decodePc2Header checks it against the
// file's size before anyone sizes a buffer by its counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"

namespace mcf {

constexpr std::size_t kPc2HeaderBytes = 32;
constexpr std::size_t kPc2PointBytes = 12;

struct Pc2Header {
    std::int32_t pointCount = 0;
    float startFrame = 0.0f;
    float sampleRate = 1.0f;
    std::int32_t sampleCount = 0;
};

void encodePc2Header(const Pc2Header& header, unsigned char bytes[kPc2HeaderBytes]);

// Decodes and checks the header of a file of `fileSize` bytes: the magic,
// version 1, non-negative counts, finite start and rate, and a size of at
// least 32 + samples * points * 12 bytes. `trailingBytes` receives the
// excess, for the caller to refuse or warn about. False with a reason
// otherwise.
bool decodePc2Header(const unsigned char bytes[kPc2HeaderBytes], std::uint64_t fileSize, Pc2Header& header,
                     std::uint64_t& trailingBytes, std::string& error);

// One sample's points as float32 triples (the precision PC2 holds).
void encodePc2Points(const std::vector<meshcache::CachePoint>& points, std::vector<unsigned char>& bytes);
// `bytes` holds count * 12 bytes; w of every point is 1.
void decodePc2Points(const unsigned char* bytes, std::size_t count, std::vector<meshcache::CachePoint>& points);

// The frame number of sample `index`: start + index * rate, which must lie
// within a thousandth of an integer and fit int32. False with a reason.
bool pc2SampleFrame(const Pc2Header& header, std::int64_t index, std::int32_t& frame, std::string& error);

}  // namespace mcf
