/*
 * Works out how many bytes lie between a stream's position and the end of its regular file, and
 * returns false with the output untouched when that cannot be told, as for a pipe.
 */
#include "stream_extent.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#endif

namespace meshcache {
namespace detail {

bool regularFileBytesLeft(std::FILE* stream, std::uint64_t& bytes)
{
#if defined(_WIN32)
    // The 64-bit forms: long and the plain stat size are 32 bits there.
    const int descriptor = _fileno(stream);
    if (descriptor < 0) {
        return false;
    }
    struct _stati64 info;
    if (_fstati64(descriptor, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG || info.st_size < 0) {
        return false;
    }
    const __int64 position = _ftelli64(stream);
#else
    const int descriptor = fileno(stream);
    if (descriptor < 0) {
        return false;
    }
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        return false;
    }
    const off_t position = ftello(stream);
#endif
    if (position < 0) {
        return false;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t at = static_cast<std::uint64_t>(position);
    // A position past the end gives 0 instead of wrapping round: with size 100, position 16 leaves
    // 84 and position 120 leaves 0.
    bytes = size > at ? size - at : 0;
    return true;
}

}  // namespace detail
}  // namespace meshcache
