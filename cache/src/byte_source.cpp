#include "byte_source.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace meshcache {
namespace detail {
namespace {

constexpr std::size_t kDrainStepBytes = std::size_t{4} << 20;

// A short read is the file's end only when the stream says so: some C
// runtimes (wine's msvcrt, on a stream not open for reading) set neither flag.
CacheError shortReadReason(std::FILE* stream)
{
    return std::ferror(stream) || !std::feof(stream) ? CacheError::ReadFailed : CacheError::Truncated;
}

}  // namespace

CacheError ByteSource::read(void* destination, std::size_t bytes)
{
    if (bytes == 0) {
        return CacheError::None;
    }
    if (stream_) {
        // The length was checked beforehand, but the file may have changed
        // since: the count read is what counts.
        return std::fread(destination, 1, bytes, stream_) == bytes ? CacheError::None : shortReadReason(stream_);
    }
    if (size_ - position_ < bytes) {
        return CacheError::Truncated;
    }
    std::memcpy(destination, data_ + position_, bytes);
    position_ += bytes;
    return CacheError::None;
}

CacheError ByteSource::skip(std::size_t bytes, unsigned char* scratch, std::size_t scratchBytes)
{
    if (!stream_) {
        if (size_ - position_ < bytes) {
            return CacheError::Truncated;
        }
        position_ += bytes;
        return CacheError::None;
    }
    while (bytes > 0) {
        const std::size_t step = std::min(bytes, scratchBytes);
        const CacheError error = read(scratch, step);
        if (error != CacheError::None) {
            return error;
        }
        bytes -= step;
    }
    return CacheError::None;
}

CacheError drainStream(std::FILE* stream, std::uint64_t wanted, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    try {
        while (bytes.size() < wanted) {
            const std::size_t held = bytes.size();
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(wanted - held, kDrainStepBytes));
            bytes.resize(held + step);
            const std::size_t got = std::fread(bytes.data() + held, 1, step, stream);
            bytes.resize(held + got);
            if (got < step) {
                return std::ferror(stream) || !std::feof(stream) ? CacheError::ReadFailed : CacheError::None;
            }
        }
    } catch (const std::bad_alloc&) {
        return CacheError::OutOfMemory;
    } catch (const std::length_error&) {
        return CacheError::OutOfMemory;
    }
    return CacheError::None;
}

}  // namespace detail
}  // namespace meshcache
