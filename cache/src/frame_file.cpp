#include "meshcache/frame_file.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace meshcache {

namespace {

std::FILE* refuse(FileOpenResult& result, FileOpenError error, int systemError)
{
    result.error = error;
    result.systemError = systemError;
    result.bytes = 0;
    return nullptr;
}

}  // namespace

#if defined(_WIN32)

// No FIFOs to block on here, but devices ("CON", "NUL") open as files: the
// kind is checked before the open and again on the open stream.
std::FILE* openFrameFile(const std::string& path, FileOpenResult& result)
{
    struct _stati64 info;
    if (_stati64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) != _S_IFREG) {
        return refuse(result, FileOpenError::NotRegularFile, 0);
    }
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        return refuse(result, FileOpenError::System, errno);
    }
    if (_fstati64(_fileno(stream), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG || info.st_size < 0) {
        std::fclose(stream);
        return refuse(result, FileOpenError::NotRegularFile, 0);
    }
    result = FileOpenResult{};
    result.bytes = static_cast<std::uint64_t>(info.st_size);
    return stream;
}

#else

std::FILE* openFrameFile(const std::string& path, FileOpenResult& result)
{
    // Without blocking: opening a FIFO for reading otherwise waits for a
    // writer. What it is can only be told safely on the open descriptor.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return refuse(result, FileOpenError::System, errno);
    }
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(descriptor);
        return refuse(result, FileOpenError::NotRegularFile, 0);
    }
    // Reads of a regular file never block; the flag goes anyway, so the
    // stream behaves as one that fopen made.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) {
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    }
    std::FILE* stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr) {
        const int error = errno;
        ::close(descriptor);
        return refuse(result, FileOpenError::System, error);
    }
    result = FileOpenResult{};
    result.bytes = static_cast<std::uint64_t>(info.st_size);
    return stream;
}

#endif

}  // namespace meshcache
