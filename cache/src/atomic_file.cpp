#include "meshcache/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace meshcache {

namespace {

#ifdef _WIN32
int currentProcessId() {
    return _getpid();
}
int openNew(const char* path) {
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
std::FILE* streamOf(int descriptor) {
    return _fdopen(descriptor, "wb");
}
void closeDescriptor(int descriptor) {
    _close(descriptor);
}
// rename() does not replace an existing file on Windows.
bool replaceFile(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
bool isDevice(const std::string& path) {
    struct _stat64 info;
    return _stat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFCHR;
}
#else
int currentProcessId() {
    return static_cast<int>(getpid());
}
// 0666 less the umask, as fopen would create it.
int openNew(const char* path) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
}
std::FILE* streamOf(int descriptor) {
    return fdopen(descriptor, "wb");
}
void closeDescriptor(int descriptor) {
    close(descriptor);
}
bool replaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}
// Through a symbolic link too: what the name finally stands for.
bool isDevice(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode));
}
#endif

// A name nobody else is using: made with O_EXCL, so two writers (two
// processes, or two calls) never share one; a taken name just moves on.
int createTemporary(const std::string& path, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".tmp%d_%llx_%u", currentProcessId(), ticks & 0xFFFFFFull,
                      counter.fetch_add(1));
        temporary = path + suffix;
        const int descriptor = openNew(temporary.c_str());
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

FileWriteStatus failure(FileWriteError error, int systemError, std::string reason = std::string()) {
    FileWriteStatus status;
    status.error = error;
    status.systemError = systemError;
    status.reason = std::move(reason);
    return status;
}

// The content, then whatever the stream itself noticed; fclose flushes what
// the stream still buffers, so a full disk shows there at the latest.
FileWriteStatus writeAndClose(std::FILE* stream, const FileContentWriter& writeContent) {
    std::string reason;
    errno = 0;
    const bool written = writeContent(stream, reason);
    const int writeErrno = errno;
    const bool streamFailed = std::ferror(stream) != 0;
    const bool closed = std::fclose(stream) == 0;
    const int closeErrno = errno;
    if (!written) {
        return failure(FileWriteError::BodyFailed, writeErrno, std::move(reason));
    }
    if (streamFailed) {
        return failure(FileWriteError::WriteFailed, writeErrno);
    }
    if (!closed) {
        return failure(FileWriteError::WriteFailed, closeErrno);
    }
    return FileWriteStatus{};
}

// A device or a FIFO cannot be replaced without destroying it (a rename
// over /dev/null, run as root, would leave a plain file there), and holds no
// earlier content to keep: the bytes go straight into it.
FileWriteStatus writeInPlace(const std::string& path, const FileContentWriter& writeContent) {
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) {
        return failure(FileWriteError::CannotOpen, errno);
    }
    return writeAndClose(stream, writeContent);
}

}  // namespace

FileWriteStatus writeFileAtomically(const std::string& path, const FileContentWriter& writeContent) {
    if (isDevice(path)) {
        return writeInPlace(path, writeContent);
    }
    std::string temporary;
    const int descriptor = createTemporary(path, temporary);
    if (descriptor < 0) {
        return failure(FileWriteError::CannotOpen, errno);
    }
    std::FILE* stream = streamOf(descriptor);
    if (stream == nullptr) {
        const int cause = errno;
        closeDescriptor(descriptor);
        std::remove(temporary.c_str());
        return failure(FileWriteError::WriteFailed, cause);
    }
    FileWriteStatus status = writeAndClose(stream, writeContent);
    if (status && !replaceFile(temporary, path)) {
        status = failure(FileWriteError::ReplaceFailed, errno);
    }
    if (!status) {
        std::remove(temporary.c_str());
    }
    return status;
}

std::string describe(const FileWriteStatus& status) {
    // Not strerror: its buffer may be shared between threads writing at once.
    const std::string cause = status.systemError != 0 ? std::generic_category().message(status.systemError) : "";
    const auto withCause = [&cause](const char* what) { return cause.empty() ? std::string(what) : what + (": " + cause); };
    switch (status.error) {
    case FileWriteError::None: return "written";
    case FileWriteError::CannotOpen: return withCause("cannot create the file");
    case FileWriteError::BodyFailed: return status.reason.empty() ? withCause("write failed") : status.reason;
    case FileWriteError::WriteFailed: return withCause("write failed");
    case FileWriteError::ReplaceFailed: return withCause("write failed on close or replace");
    }
    return "unknown error";
}

}  // namespace meshcache
