// How many bytes a stream still holds, found without seeking.
#pragma once

#include <cstdint>
#include <cstdio>

namespace meshcache {
namespace detail {

// For a stream on a regular file: the bytes from the current position to the
// end of the file at the time of the call. False for pipes, terminals,
// memory streams and anything else whose length cannot be known in advance;
// such a stream must be read in bounded steps instead.
bool regularFileBytesLeft(std::FILE* stream, std::uint64_t& bytes);

}  // namespace detail
}  // namespace meshcache
