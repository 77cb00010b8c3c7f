// MDD, the point-sequence format that many packages' mesh cache readers
// and writers take:
//   big-endian throughout: int32 frame count, int32 point count,
//   then one float32 time in seconds per frame,
//   then per frame, per point: float32 x, y, z.
// The file holds no frame rate: frames become times, and times frames, at
// a rate the user gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "meshcache/point_sequence.h"

namespace meshcache {

// Beyond this a frame's float32 time no longer tells it from the next one.
constexpr std::int32_t kMddLargestExactFrame = 1 << 23;

// The time MDD stores for `frame` at `fps` frames per second.
float mddFrameTime(std::int32_t frame, double fps);

// Writes frame F at time F / fps. Refuses grids beyond
// +-kMddLargestExactFrame and samples of no points (nothing would back them
// when read). `fps` is positive and finite.
std::unique_ptr<PointSequenceEncoder> makeMddEncoder(double fps);

struct MddTiming {
    double fps = 24.0;  // positive and finite
    // Numbers the first frame so, and each other by its distance in frames
    // from it; otherwise each frame is its time * fps. Files written by
    // packages that time their first frame 0 s need this.
    bool startGiven = false;
    std::int32_t start = 0;
};

// Checks counts that the file's size holds exactly (no byte more), times
// that fall on whole frames at the rate (within a thousandth of a frame, or
// exactly the time that frame is written at), each later than the one
// before, and frame numbers within int32.
std::unique_ptr<PointSequenceDecoder> makeMddDecoder(const MddTiming& timing);

// Whether a file of `fileSize` bytes whose first `size` bytes are these
// holds exactly what its counts announce: MDD has no signature.
bool countsAgreeWithMddSize(const unsigned char* bytes, std::size_t size, std::uint64_t fileSize);

}  // namespace meshcache
