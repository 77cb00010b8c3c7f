// Point Cache 2, the point-sequence format other packages' mesh cache
// readers take:
//   32-byte header, little-endian:
//     char[12] "POINTCACHE2" and a NUL, int32 version (1), int32 point count,
//     float32 start frame, float32 sampling rate (frames per sample),
//     int32 sample count
//   then per sample, per point: float32 x, y, z.
#pragma once

#include <cstddef>
#include <memory>

#include "meshcache/point_sequence.h"

namespace meshcache {

// Frame numbers beyond this lose their units digit as float32.
constexpr std::int32_t kPc2LargestExactFrame = 1 << 24;

// Refuses grids whose frames float32 cannot number exactly, and samples of
// no points (nothing would back them when read).
std::unique_ptr<PointSequenceEncoder> makePc2Encoder();

// Checks the magic, version 1, counts that the file's size holds exactly
// (no byte more), finite start and rate, a positive rate when there are
// several samples, and samples on whole frames (within a thousandth), each
// on a frame of its own and within int32.
std::unique_ptr<PointSequenceDecoder> makePc2Decoder();

// Whether `size` bytes from a file's start begin as a PC2 file does.
bool startsAsPc2(const unsigned char* bytes, std::size_t size);

}  // namespace meshcache
