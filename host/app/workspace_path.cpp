#include "workspace_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace host {

bool workspacePath(const std::string& dir, std::string& path, std::string& error)
{
    const std::string folder = dir.empty() ? "." : dir;
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "the workspace '" + folder + "' is not a folder";
        return false;
    }
#if defined(_WIN32)
    std::vector<char> buffer(32768);
    if (!_fullpath(buffer.data(), folder.c_str(), buffer.size())) {
#else
    std::vector<char> buffer(PATH_MAX + 1);
    if (!realpath(folder.c_str(), buffer.data())) {
#endif
        error = "cannot tell the full path of the workspace '" + folder + "'";
        return false;
    }
    path = buffer.data();
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/' && !(path.size() == 3 && path[1] == ':'))
        path.pop_back();
    return true;
}

}  // namespace host
