// The bytes after a file's header, from a stream or from memory. A stream of
// unknown length (a pipe) is first drained into memory in bounded steps, so
// that no destination is ever sized by a count the input has not backed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "meshcache/cache_status.h"

namespace meshcache {
namespace detail {

class ByteSource {
public:
    explicit ByteSource(std::FILE* stream) : stream_(stream) {}
    ByteSource(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    // Moves exactly `bytes` bytes into `destination`, or says why not: the
    // input ended (Truncated) or reported an error (ReadFailed).
    CacheError read(void* destination, std::size_t bytes);
    // Reads `bytes` bytes and drops them, using `scratch` of `scratchBytes`.
    CacheError skip(std::size_t bytes, unsigned char* scratch, std::size_t scratchBytes);

private:
    std::FILE* stream_ = nullptr;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
};

// Reads up to `wanted` bytes from `stream` into `bytes`, growing it in steps
// of at most a few megabytes as data arrives. Stops early at the end of the
// stream (not an error); ReadFailed on a stream error, OutOfMemory when the
// buffer cannot grow.
CacheError drainStream(std::FILE* stream, std::uint64_t wanted, std::vector<unsigned char>& bytes);

}  // namespace detail
}  // namespace meshcache
