#include "meshcache/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "meshcache/device_names.h"

namespace meshcache {

namespace {

FileWriteStatus failure(FileWriteError error, int systemError, std::string reason = std::string())
{
    FileWriteStatus status;
    status.error = error;
    status.systemError = systemError;
    status.reason = std::move(reason);
    return status;
}

enum class TargetKind {
    Missing,          // nothing there yet: a new file is made
    Regular,          // replaced by the new file
    CharacterDevice,  // written in place
};

// Where the bytes go, once the name has been looked at.
struct Target {
    TargetKind kind = TargetKind::Missing;
    std::string path;  // the final name, links resolved
#ifndef _WIN32
    int descriptor = -1;  // the existing regular file, open for writing
    struct stat info {};  // its owner, group and mode
#endif
};

// The folder part of a path with its separator, "" for a bare name.
std::string folderOf(const std::string& path)
{
#ifdef _WIN32
    const std::size_t cut = path.find_last_of("/\\:");
#else
    const std::size_t cut = path.rfind('/');
#endif
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::uint64_t mixed(std::uint64_t value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// Unpredictable enough that nobody prepares the name in advance; that two
// writers never share one is O_EXCL's job. The clock and a counter stand in
// where the system offers no random source.
std::uint64_t randomNumber()
{
    static std::atomic<std::uint64_t> calls{0};
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= mixed(calls.fetch_add(1) + 1);
#ifdef _WIN32
    seed ^= static_cast<std::uint64_t>(_getpid()) << 40;
#else
    seed ^= static_cast<std::uint64_t>(getpid()) << 40;
#endif
    try {
        std::random_device device;
        seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
    }
    return mixed(seed);
}

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::uint64_t kAlphabetSize = sizeof kAlphabet - 1;
constexpr std::size_t kRandomCharacters = 5;  // then the check character

// The last character of a temporary name, from all before it but the dot:
// a name a person chose ("backup", "2024v3") has it right once in 62 times.
char checkCharacterOf(const std::string& name, std::size_t end)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 1; i < end; ++i) {
        hash = (hash ^ static_cast<unsigned char>(name[i])) * 1099511628211ull;
    }
    return kAlphabet[mixed(hash) % kAlphabetSize];
}

// "." + the base name cut to 200 bytes + ".tmp" + five of [A-Za-z0-9] and a
// check character: fits beside a base name of any legal length, stays out
// of a plain listing, and a leftover of a crash is found again, and told
// from a file someone named alike, by its pattern.
std::string temporaryNameFor(const std::string& finalPath)
{
    const std::string folder = folderOf(finalPath);
    std::string name = "." + finalPath.substr(folder.size(), 200) + ".tmp";
    std::uint64_t random = randomNumber();
    for (std::size_t i = 0; i < kRandomCharacters; ++i) {
        name += kAlphabet[random % kAlphabetSize];
        random /= kAlphabetSize;
    }
    name += checkCharacterOf(name, name.size());
    return folder + name;
}

#ifdef _WIN32

int errnoOf(DWORD error)
{
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        default:
            return EIO;
    }
}

// The device namespace ("\\.\NUL") and the bare name "NUL" are asked for
// on purpose, as /dev/null is elsewhere: the null device, written in place.
bool isNullDevice(const std::string& path)
{
    if (path.compare(0, 4, "\\\\.\\") == 0 || path.compare(0, 4, "//./") == 0) {
        return true;
    }
    return path.size() == 3 && reservedDeviceName(path) == "NUL";
}

FileWriteStatus findTarget(const std::string& path, Target& target)
{
    target.path = path;
    if (isNullDevice(path)) {
        target.kind = TargetKind::CharacterDevice;
        return FileWriteStatus{};
    }
    // Any other name of a device ("aux.1.mcf", "out\\com1", "nul .mcf")
    // opens the device, not a file: the write would vanish with success.
    const std::string device = reservedDeviceName(path);
    if (!device.empty()) {
        return failure(FileWriteError::CannotOpen, 0,
                       "its name is that of the Windows device " + device + ", not of a file (choose another name)");
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            target.kind = TargetKind::Missing;
            return FileWriteStatus{};
        }
        return failure(FileWriteError::CannotOpen, errnoOf(error));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return failure(FileWriteError::CannotOpen, EISDIR, "it is a folder");
    }
    // A read-only file, or one the user's rights do not let them write, is
    // refused as opening it would be (the attribute binds administrators
    // too, whatever the handle would be granted).
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return failure(FileWriteError::CannotOpen, EACCES);
    }
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return failure(FileWriteError::CannotOpen, errnoOf(GetLastError()));
    }
    CloseHandle(handle);
    target.kind = TargetKind::Regular;
    return FileWriteStatus{};
}

void releaseTarget(Target&) {}

std::FILE* openInPlace(Target& target)
{
    return std::fopen(target.path.c_str(), "wb");
}

// Emptied by the open before the first new byte, a file written in place
// would lose its content to any failed write: refused instead.
FileWriteStatus rewriteInPlace(Target&, const FileContentWriter&, bool)
{
    return failure(FileWriteError::CannotOpen, 0,
                   "its folder takes no new file beside it, and writing it in place would lose it on a failed "
                   "write; make the folder writable, or write elsewhere");
}

int createExclusively(const std::string& path, bool)
{
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

// Permissions live in the folder's inherited rights on Windows, which the
// new file gets as the old one had them.
void keepOwnerAndMode(int, const Target&) {}

bool mayReplace(const Target&)
{
    return true;
}

std::FILE* streamOf(int descriptor)
{
    return _fdopen(descriptor, "wb");
}

void closeDescriptor(int descriptor)
{
    _close(descriptor);
}

int syncToDisk(std::FILE* stream)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return FlushFileBuffers(handle) ? 0 : errnoOf(GetLastError());
}

// rename() does not replace an existing file on Windows; write-through
// makes the move itself reach the disk before the call returns.
int replaceFile(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : errnoOf(GetLastError());
}

void syncFolderOf(const std::string&) {}

#else

const char* refusalOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISBLK(mode))
        return "it is a block device";
    if (S_ISFIFO(mode))
        return "it is a FIFO";
    if (S_ISSOCK(mode))
        return "it is a socket";
    return "it is not a regular file";
}

// Follows symbolic links at the end of `path` to the name they finally stand
// for, existing or not, so that the new file replaces that one and the link
// stays a link.
FileWriteStatus resolveLinks(std::string path, std::string& resolved)
{
    const int kMaxLinks = 40;  // as the kernel counts them
    std::vector<char> buffer(256);
    for (int link = 0; link < kMaxLinks; ++link) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            resolved = path;
            return FileWriteStatus{};
        }
        ssize_t length = 0;
        while ((length = readlink(path.c_str(), buffer.data(), buffer.size())) >= 0 &&
               static_cast<std::size_t>(length) >= buffer.size()) {
            if (buffer.size() >= 65536) {
                return failure(FileWriteError::CannotOpen, ENAMETOOLONG);
            }
            buffer.resize(buffer.size() * 2);
        }
        if (length <= 0) {
            return failure(FileWriteError::CannotOpen, length < 0 ? errno : ENOENT);
        }
        const std::string next(buffer.data(), static_cast<std::size_t>(length));
        path = next[0] == '/' ? next : folderOf(path) + next;
    }
    return failure(FileWriteError::CannotOpen, ELOOP);
}

// Decided by what the name finally is: stat follows every link, also the
// ones under /proc that name no path.
FileWriteStatus findTarget(const std::string& path, Target& target)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return failure(FileWriteError::CannotOpen, errno);
        }
        target.kind = TargetKind::Missing;
        return resolveLinks(path, target.path);
    }
    if (S_ISCHR(info.st_mode)) {
        target.kind = TargetKind::CharacterDevice;
        target.path = path;
        return FileWriteStatus{};
    }
    if (!S_ISREG(info.st_mode)) {
        return failure(FileWriteError::CannotOpen, 0, refusalOf(info.st_mode));
    }
    const FileWriteStatus resolved = resolveLinks(path, target.path);
    if (!resolved) {
        return resolved;
    }
    // Opened as a plain open would, so a file the user may not write is
    // refused though its folder would take a new one. Non-blocking and
    // checked again, in case the name changed into a FIFO meanwhile.
    target.descriptor = open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (target.descriptor < 0) {
        return failure(FileWriteError::CannotOpen, errno);
    }
    if (fstat(target.descriptor, &target.info) != 0 || !S_ISREG(target.info.st_mode)) {
        return failure(FileWriteError::CannotOpen, 0, refusalOf(target.info.st_mode));
    }
    target.kind = TargetKind::Regular;
    return FileWriteStatus{};
}

void releaseTarget(Target& target)
{
    if (target.descriptor >= 0) {
        close(target.descriptor);
        target.descriptor = -1;
    }
}

// A character device gets the bytes directly; it holds nothing to keep.
std::FILE* openInPlace(Target& target)
{
    const int descriptor = open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat info;
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* stream = nullptr;
    if (fstat(descriptor, &info) != 0 || !S_ISCHR(info.st_mode)) {
        errno = EINVAL;
    } else if (flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        stream = fdopen(descriptor, "wb");
    }
    if (stream == nullptr) {
        const int cause = errno;
        close(descriptor);
        errno = cause;
    }
    return stream;
}

struct FreeMemory {
    void operator()(char* bytes) const { std::free(bytes); }
};

// The whole new content, made in memory before the file is touched, so
// that its size is known and a content writer that gives up costs nothing.
FileWriteStatus stageInMemory(const FileContentWriter& writeContent, std::unique_ptr<char, FreeMemory>& bytes,
                              std::size_t& size)
{
    char* buffer = nullptr;
    std::FILE* stream = open_memstream(&buffer, &size);
    if (stream == nullptr) {
        return failure(FileWriteError::WriteFailed, errno);
    }
    std::string reason;
    errno = 0;
    const bool written = writeContent(stream, reason);
    const int cause = errno;
    const bool streamFailed = std::ferror(stream) != 0;
    const bool closed = std::fclose(stream) == 0;
    bytes.reset(buffer);
    if (!written) {
        return failure(FileWriteError::BodyFailed, streamFailed ? cause : 0, std::move(reason));
    }
    if (streamFailed || !closed) {
        return failure(FileWriteError::WriteFailed, cause != 0 ? cause : ENOMEM);
    }
    return FileWriteStatus{};
}

bool writeAllAt(int descriptor, const char* bytes, std::size_t size, std::size_t& done)
{
    done = 0;
    while (done < size) {
        const ssize_t wrote = pwrite(descriptor, bytes + done, size - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            if (wrote == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The first `size` bytes of the file as they are, to put back should the
// new content fail half-way; false when the file may not be read.
bool readBack(const Target& target, std::size_t size, std::vector<char>& bytes)
{
    const int descriptor = open(target.path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat info;
    bool same = fstat(descriptor, &info) == 0 && info.st_dev == target.info.st_dev && info.st_ino == target.info.st_ino;
    bytes.resize(same ? size : 0);
    std::size_t done = 0;
    while (same && done < size) {
        const ssize_t got = pread(descriptor, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            same = got == 0;  // shorter now: what is there is all there is
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    close(descriptor);
    return same;
}

// A regular file that cannot be replaced (its folder takes no new file, or
// a sticky folder keeps it from being renamed over) is rewritten through
// its own descriptor, and still keeps its earlier content whenever the new
// one cannot be written whole:
//   - the new content is made in memory first, so nothing is touched when
//     its writer gives up;
//   - a content beyond the file size limit is refused before the file is
//     touched, and the blocks it needs are reserved first (a full disk
//     fails there, the file as it was);
//   - a write that fails all the same (a file system that reserves nothing,
//     a failing device) puts back the bytes it overwrote and the old length.
// Where neither the reservation nor the reading back is possible, the file
// is refused rather than risked.
FileWriteStatus rewriteInPlace(Target& target, const FileContentWriter& writeContent, bool durable)
{
    std::unique_ptr<char, FreeMemory> bytes;
    std::size_t size = 0;
    FileWriteStatus status = stageInMemory(writeContent, bytes, size);
    if (!status) {
        return status;
    }
    const int descriptor = target.descriptor;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(limit.rlim_cur)) {
        return failure(FileWriteError::WriteFailed, EFBIG);
    }
    struct stat now;
    if (fstat(descriptor, &now) != 0) {
        return failure(FileWriteError::WriteFailed, errno);
    }
    const std::uint64_t oldSize = static_cast<std::uint64_t>(now.st_size);
    bool reserved = size == 0;
#ifdef __linux__
    if (!reserved) {
        // Beyond the end without moving it: until the new bytes are there,
        // the file reads as it did.
        if (fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) {
            reserved = true;
        } else if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
            return failure(FileWriteError::WriteFailed, errno);
        }
    }
#endif
    std::vector<char> earlier;
    const std::size_t overwritten = static_cast<std::size_t>(std::min<std::uint64_t>(size, oldSize));
    const bool canRestore = readBack(target, overwritten, earlier);
    if (!canRestore && !reserved) {
        return failure(FileWriteError::CannotOpen, 0,
                       "it can only be written in place (no new file can take its place), and its earlier content "
                       "could be neither kept aside nor its room made sure of; make its folder writable, or write "
                       "elsewhere");
    }
    std::size_t done = 0;
    int cause = 0;
    if (!writeAllAt(descriptor, bytes.get(), size, done) || ftruncate(descriptor, static_cast<off_t>(size)) != 0) {
        cause = errno;
    } else if (durable && fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS) {
        cause = errno;
    }
    if (cause == 0) {
        return FileWriteStatus{};
    }
    if (!canRestore) {
        return failure(FileWriteError::WriteFailed, cause, "the earlier content is lost");
    }
    std::size_t putBack = 0;
    const bool restored = writeAllAt(descriptor, earlier.data(), std::min(done, earlier.size()), putBack) &&
                          ftruncate(descriptor, static_cast<off_t>(oldSize)) == 0;
    if (durable && restored) {
        (void)fsync(descriptor);
    }
    return failure(FileWriteError::WriteFailed, cause, restored ? "" : "the earlier content is lost");
}

// A new file gets what a plain open gives it (0666 less the umask); one
// that replaces a file is made private first, and the old file's mode
// follows once its owner is set, since a change of owner clears the set-id
// bits.
int createExclusively(const std::string& path, bool replacing)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, replacing ? 0600 : 0666);
}

// The old file's owner and group where the writer may give them (root
// may; anyone may keep a group of their own), and its permission bits, so
// that a private cache stays private. A set-id bit whose owner could not be
// kept is dropped rather than handed to the writer.
void keepOwnerAndMode(int descriptor, const Target& target)
{
    const struct stat& old = target.info;
    mode_t mode = old.st_mode & 07777;
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0) {
        mode &= static_cast<mode_t>(~S_ISUID);
        if (fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0) {
            mode &= static_cast<mode_t>(~S_ISGID);
        }
    }
    // Should this fail, the file stays private: nothing is shown to more
    // people than before.
    (void)fchmod(descriptor, mode);
}

// In a sticky folder (/tmp) only the file's owner, the folder's owner and
// root may rename over a file; anyone else may still write it in place.
bool mayReplace(const Target& target)
{
    struct stat folder;
    const std::string folderPath = folderOf(target.path);
    if (stat(folderPath.empty() ? "." : folderPath.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) {
        return true;
    }
    const uid_t user = geteuid();
    return user == 0 || user == target.info.st_uid || user == folder.st_uid;
}

std::FILE* streamOf(int descriptor)
{
    return fdopen(descriptor, "wb");
}

void closeDescriptor(int descriptor)
{
    close(descriptor);
}

int syncToDisk(std::FILE* stream)
{
    if (fsync(fileno(stream)) == 0) {
        return 0;
    }
    // A file system that has nothing to sync (or cannot) is no failure.
    return errno == EINVAL || errno == EROFS ? 0 : errno;
}

int replaceFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The rename is on disk only once the folder is. A folder that cannot be
// synced leaves the finished file in place all the same, so that is not
// reported as a failed write.
void syncFolderOf(const std::string& path)
{
    const std::string folder = folderOf(path);
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        (void)fsync(descriptor);
        close(descriptor);
    }
}

#endif

// A name nobody else is using: made exclusively, so two writers (two
// processes, or two calls) never share one; a taken name just moves on.
int createTemporary(const Target& target, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryNameFor(target.path);
        const int descriptor = createExclusively(temporary, target.kind == TargetKind::Regular);
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

// The content, then whatever the stream itself noticed; the flush and the
// sync to disk show a full disk or a failing device at the latest.
FileWriteStatus writeAndClose(std::FILE* stream, const FileContentWriter& writeContent, bool durable)
{
    std::string reason;
    errno = 0;
    const bool written = writeContent(stream, reason);
    int cause = errno;
    FileWriteStatus status;
    if (!written) {
        // The system's reason only where the stream saw a write fail: the
        // content writer's own refusals leave no cause of the system's.
        status = failure(FileWriteError::BodyFailed, std::ferror(stream) != 0 ? cause : 0, std::move(reason));
    } else if (std::ferror(stream) != 0) {
        status = failure(FileWriteError::WriteFailed, cause);
    } else if (std::fflush(stream) != 0) {
        status = failure(FileWriteError::WriteFailed, errno);
    } else if (durable && (cause = syncToDisk(stream)) != 0) {
        status = failure(FileWriteError::WriteFailed, cause);
    }
    if (std::fclose(stream) != 0 && status.ok()) {
        status = failure(FileWriteError::WriteFailed, errno);
    }
    return status;
}

// A device has nothing to sync.
FileWriteStatus writeToDevice(Target& target, const FileContentWriter& writeContent)
{
    std::FILE* stream = openInPlace(target);
    if (stream == nullptr) {
        return failure(FileWriteError::CannotOpen, errno);
    }
    return writeAndClose(stream, writeContent, false);
}

FileWriteStatus writeBeside(Target& target, const FileContentWriter& writeContent, bool durable)
{
    if (target.kind == TargetKind::Regular && !mayReplace(target)) {
        return rewriteInPlace(target, writeContent, durable);
    }
    std::string temporary;
    const int descriptor = createTemporary(target, temporary);
    if (descriptor < 0) {
        // A file the user may write, in a folder where they may not make one:
        // the plain open would have written it, so it is written in place.
        const bool folderClosed = errno == EACCES || errno == EPERM || errno == EROFS;
        if (target.kind == TargetKind::Regular && folderClosed) {
            return rewriteInPlace(target, writeContent, durable);
        }
        return failure(FileWriteError::CannotOpen, errno);
    }
    releaseTarget(target);
    if (target.kind == TargetKind::Regular) {
        keepOwnerAndMode(descriptor, target);
    }
    std::FILE* stream = streamOf(descriptor);
    if (stream == nullptr) {
        const int cause = errno;
        closeDescriptor(descriptor);
        std::remove(temporary.c_str());
        return failure(FileWriteError::WriteFailed, cause);
    }
    FileWriteStatus status = writeAndClose(stream, writeContent, durable);
    int cause = 0;
    if (status && (cause = replaceFile(temporary, target.path)) != 0) {
        status = failure(FileWriteError::ReplaceFailed, cause);
    }
    if (!status) {
        std::remove(temporary.c_str());
        return status;
    }
    if (durable) {
        syncFolderOf(target.path);
    }
    return status;
}

}  // namespace

namespace {

std::atomic<bool> gDurableByDefault{true};

}  // namespace

void setDefaultFileWriteOptions(const FileWriteOptions& options)
{
    gDurableByDefault = options.durable;
}

FileWriteStatus writeFileAtomically(const std::string& path, const FileContentWriter& writeContent)
{
    FileWriteOptions options;
    options.durable = gDurableByDefault;
    return writeFileAtomically(path, writeContent, options);
}

FileWriteStatus writeFileAtomically(const std::string& path, const FileContentWriter& writeContent,
                                    const FileWriteOptions& options)
{
    if (path.empty()) {
        return failure(FileWriteError::CannotOpen, ENOENT);
    }
    Target target;
    FileWriteStatus status = findTarget(path, target);
    if (status) {
        status = target.kind == TargetKind::CharacterDevice ? writeToDevice(target, writeContent)
                                                            : writeBeside(target, writeContent, options.durable);
    }
    releaseTarget(target);
    return status;
}

bool isWriterTemporaryName(const std::string& name)
{
    const std::size_t fixed = 1 + 4 + kRandomCharacters + 1;
    if (name.size() <= fixed || name[0] != '.' || name.size() - fixed > 200 ||
        name.compare(name.size() - kRandomCharacters - 1 - 4, 4, ".tmp") != 0) {
        return false;
    }
    for (std::size_t i = name.size() - kRandomCharacters - 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return name.back() == checkCharacterOf(name, name.size() - 1);
}

std::string describe(const FileWriteStatus& status)
{
    // Not strerror: its buffer may be shared between threads writing at once.
    const std::string cause = status.systemError != 0 ? std::generic_category().message(status.systemError) : "";
    const auto withCause = [&cause](const char* what) {
        return cause.empty() ? std::string(what) : what + (": " + cause);
    };
    switch (status.error) {
        case FileWriteError::None:
            return "written";
        case FileWriteError::CannotOpen:
            return status.reason.empty() ? withCause("cannot open the file for writing")
                                         : "cannot open the file for writing: " + status.reason;
        case FileWriteError::BodyFailed:
            if (status.reason.empty())
                return withCause("write failed");
            return cause.empty() || status.reason.find(cause) != std::string::npos ? status.reason
                                                                                   : status.reason + ": " + cause;
        case FileWriteError::WriteFailed:
            return status.reason.empty() ? withCause("write failed") : withCause("write failed") + "; " + status.reason;
        case FileWriteError::ReplaceFailed:
            return withCause("cannot put the finished file in place");
    }
    return "unknown error";
}

}  // namespace meshcache
