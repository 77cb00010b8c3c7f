/*
 * Asks the operating system for the running program's path and cuts off the file name, giving an
 * empty string on failure.
 */
#include "executable_folder.h"

#include <algorithm>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace host {

std::string executableFolder()
{
    std::vector<char> buffer(4096);
#if defined(_WIN32)
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size())
        return std::string();
    std::string path(buffer.data(), length);
#else
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path silently, so a completely filled buffer counts as failure. It adds
    // no terminator either, hence the explicit length below.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return std::string();
    std::string path(buffer.data(), static_cast<std::size_t>(length));
#endif
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.find_last_of('/');
    // "/opt/host/app" gives "/opt/host".
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace host
