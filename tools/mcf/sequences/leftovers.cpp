#include "sequences/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <utility>

#include "cli/diagnostics.h"
#include "cli/output_guard.h"
#include "meshcache/atomic_file.h"
#include "meshcache/cache_io.h"

namespace mcf {

namespace {

using FileId = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

bool isNumber(const char* name)
{
    if (*name == '\0')
        return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

// Calls `found` with the process id for every open descriptor, of every
// process we may look into, that leads to one of `files`.
template <typename Found>
void findHolders(const std::map<FileId, std::size_t>& files, Found found)
{
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return;
    while (const dirent* process = ::readdir(processes)) {
        if (!isNumber(process->d_name))
            continue;
        const std::string fdFolder = std::string("/proc/") + process->d_name + "/fd";
        DIR* descriptors = ::opendir(fdFolder.c_str());
        if (descriptors == nullptr)
            continue;  // gone, or not ours to see
        while (const dirent* descriptor = ::readdir(descriptors)) {
            if (!isNumber(descriptor->d_name))
                continue;
            struct stat info;
            if (::stat((fdFolder + "/" + descriptor->d_name).c_str(), &info) != 0)
                continue;
            const auto file = files.find(FileId{info.st_dev, info.st_ino});
            if (file != files.end())
                found(file->second, std::atoi(process->d_name));
        }
        ::closedir(descriptors);
    }
    ::closedir(processes);
}

// Whether `head` is the start of `signature`, or `signature` the start of
// it: a write cut off early leaves only the beginning.
bool startsAs(const std::string& head, const char* signature, std::size_t length)
{
    return std::memcmp(head.data(), signature, std::min(head.size(), length)) == 0;
}

bool startsAsIgnoringCase(const std::string& head, const char* signature)
{
    const std::size_t length = std::min(head.size(), std::strlen(signature));
    for (std::size_t i = 0; i < length; ++i) {
        const char c = head[i] >= 'A' && head[i] <= 'Z' ? static_cast<char>(head[i] - 'A' + 'a') : head[i];
        if (c != signature[i])
            return false;
    }
    return true;
}

std::int32_t int32At(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

// A cache's 16-byte header, which the file written so far does not
// outgrow, and then polygon counts that fit in its face vertices, as far as
// `head` holds them. Text read as counts fails the last: four letters make a
// count near a billion, and two of them overrun any header's total.
bool startsAsCache(const std::string& head, std::uint64_t fileSize)
{
    meshcache::CacheHeader header;
    std::uint64_t expected = 0;
    if (!meshcache::readCacheHeader(reinterpret_cast<const unsigned char*>(head.data()), head.size(), header) ||
        !meshcache::expectedFileSize(header, expected) || fileSize > expected ||
        header.polygonCount > header.faceVertexCount) {
        return false;
    }
    std::int64_t corners = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(header.polygonCount); ++i) {
        const std::size_t at = meshcache::kHeaderBytes + i * meshcache::kPolygonCountBytes;
        if (at + 4 > head.size())
            break;
        const std::int32_t count = int32At(head, at);
        corners += count;
        if (count < 0 || corners > header.faceVertexCount)
            return false;
    }
    return true;
}

// What a temporary file of `target` holds when our writer made it: the
// start of that output. "" when it does, else why not.
std::string contentMismatch(const std::string& target, const std::string& head, std::uint64_t fileSize)
{
    if (fileSize == 0)
        return std::string();  // made, and cut off before its first byte: nothing to lose
    if (endsWithIgnoringCase(target, ".obj")) {
        const bool obj = startsAs(head, "v ", 2) || startsAs(head, "vt ", 3) || startsAs(head, "f ", 2);
        return obj ? std::string() : "it does not start as the OBJ files mcf writes";
    }
    if (endsWithIgnoringCase(target, ".pc2"))
        return startsAs(head, "POINTCACHE2\0", 12) ? std::string() : "it does not start as a PC2 file";
    if (endsWithIgnoringCase(target, ".png"))
        return startsAs(head, "\x89PNG\r\n\x1a\n", 8) ? std::string() : "it does not start as a PNG image";
    if (endsWithIgnoringCase(target, ".html"))
        return startsAsIgnoringCase(head, "<!doctype html") ? std::string() : "it does not start as an mcf page";
    // Caches are written under any name (obj2mcf -o, morlak's frames).
    return startsAsCache(head, fileSize) ? std::string() : "it does not start with a cache header that fits its size";
}

// Why the file is not one our writer left, or "".
std::string notOursReason(const std::string& path, const struct stat& info)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!meshcache::isWriterTemporaryName(name))
        return "the writer makes no such name";
    const std::string target = name.substr(1, name.size() - 11);
    std::string head(256, '\0');
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return "it cannot be read: " + systemErrorText(errno);
    struct stat opened;
    const bool same = ::fstat(descriptor, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino;
    const ssize_t got = same ? ::read(descriptor, &head[0], head.size()) : -1;
    ::close(descriptor);
    if (got < 0)
        return same ? "it cannot be read" : "it changed while looked at";
    head.resize(static_cast<std::size_t>(got));
    return contentMismatch(target, head, static_cast<std::uint64_t>(info.st_size));
}

}  // namespace

std::vector<Leftover> inspectLeftovers(const std::vector<std::string>& paths)
{
    std::vector<Leftover> leftovers(paths.size());
    std::map<FileId, std::size_t> files;
    const std::time_t now = std::time(nullptr);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Leftover& leftover = leftovers[i];
        leftover.path = paths[i];
        struct stat info;
        if (::lstat(paths[i].c_str(), &info) != 0) {
            leftover.error = systemErrorText(errno);
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            leftover.error = "not a regular file";
            continue;
        }
        leftover.found = true;
        leftover.notOurs = notOursReason(paths[i], info);
        leftover.ours = leftover.notOurs.empty();
        leftover.bytes = static_cast<std::uint64_t>(info.st_size);
        // A clock set back makes a file look new, which keeps it: the safe side.
        leftover.ageSeconds = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(info.st_mtime);
        files[FileId{info.st_dev, info.st_ino}] = i;
    }
    if (!files.empty()) {
        findHolders(files, [&](std::size_t index, int process) {
            std::vector<int>& holders = leftovers[index].holders;
            if (holders.empty() || holders.back() != process)
                holders.push_back(process);
        });
    }
    return leftovers;
}

std::string whyKept(const Leftover& leftover)
{
    if (!leftover.found)
        return leftover.error;
    if (!leftover.ours)
        return leftover.notOurs;
    if (!leftover.holders.empty()) {
        std::string text = leftover.holders.size() == 1 ? "held by process" : "held by processes";
        for (std::size_t i = 0; i < leftover.holders.size(); ++i) {
            text += (i == 0 ? " " : ", ") + std::to_string(leftover.holders[i]);
        }
        return text;
    }
    if (leftover.ageSeconds < kLeftoverMinimumAgeSeconds) {
        return "written less than a minute ago";
    }
    return std::string();
}

}  // namespace mcf
