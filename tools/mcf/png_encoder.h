// PNG encoding of a drawn image, in memory, with zlib alone. The drawing
// library's own PNG writer jumps out of a failed allocation through a
// damaged jump buffer and takes the process down; here every allocation is
// a checked zlib status or a std::bad_alloc that unwinds normally.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mcf {

// `pixels` holds `height` rows `stride` bytes apart, each of `width` 32-bit
// native-endian words 0xXXRRGGBB (the upper byte ignored). Writes an 8-bit
// RGB PNG into `png`. False with a reason ("out of memory" when zlib runs
// out); std::bad_alloc when a buffer cannot be had.
bool encodePng(const unsigned char* pixels, int width, int height, int stride, std::vector<unsigned char>& png,
               std::string& error);

}  // namespace mcf
