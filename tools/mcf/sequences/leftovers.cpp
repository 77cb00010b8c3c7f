#include "sequences/leftovers.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>

#include "cli/diagnostics.h"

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
