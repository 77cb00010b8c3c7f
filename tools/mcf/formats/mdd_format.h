// The MDD point cache format, which many packages' mesh cache readers and
// writers take:
//   big-endian throughout: int32 frame count, int32 point count,
//   then one float32 time in seconds per frame,
//   then per frame, per point: float32 x, y, z.
// The file carries no frame rate: frame numbers come from its times and a
// rate the user gives. Its counts are untrusted input: decodeMddCounts checks
// them against the file's size before anyone sizes a buffer by them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"

namespace mcf {

constexpr std::size_t kMddCountBytes = 8;
constexpr std::size_t kMddTimeBytes = 4;
constexpr std::size_t kMddPointBytes = 12;

struct MddCounts {
    std::int32_t frameCount = 0;
    std::int32_t pointCount = 0;
};

void encodeMddCounts(const MddCounts& counts, unsigned char bytes[kMddCountBytes]);

// Decodes and checks the counts of a file of `fileSize` bytes: both
// non-negative, and a size of at least 8 + frames * (4 + points * 12) bytes.
// `trailingBytes` receives the excess. False with a reason otherwise.
bool decodeMddCounts(const unsigned char bytes[kMddCountBytes], std::uint64_t fileSize, MddCounts& counts,
                     std::uint64_t& trailingBytes, std::string& error);

void encodeMddTimes(const std::vector<float>& times, std::vector<unsigned char>& bytes);
// `bytes` holds count * 4 bytes.
void decodeMddTimes(const unsigned char* bytes, std::size_t count, std::vector<float>& times);

// One frame's points as float32 triples (the precision MDD holds).
void encodeMddPoints(const std::vector<meshcache::CachePoint>& points, std::vector<unsigned char>& bytes);
// `bytes` holds count * 12 bytes; w of every point is 1.
void decodeMddPoints(const unsigned char* bytes, std::size_t count, std::vector<meshcache::CachePoint>& points);

// The time MDD stores for frame `frame` at `fps` frames per second.
float mddFrameTime(std::int32_t frame, double fps);

// The frame number of a stored time at `fps`: time * fps, which must lie
// within a thousandth of a frame of a whole frame (float32 times hold no
// more) and fit int32. False with a reason.
bool mddTimeFrame(float time, double fps, std::int32_t& frame, std::string& error);

}  // namespace mcf
