/*
 * Tells whether two paths lead to one file by comparing its identity, not the spelling, so links
 * match too: volume and file index on Windows, device and inode elsewhere. False can also mean
 * that one of the paths could not be examined.
 */
#include "meshcache/same_file.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace meshcache {

#ifdef _WIN32

namespace {

// The C library's stat gives no file number on Windows; the handle does.
bool identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& info)
{
    // Asking for no access is enough to query the file's identity, and the backup flag lets
    // folders be opened as well.
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known;
}

}  // namespace

bool isSameFile(const std::string& first, const std::string& second)
{
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    return identify(first, a) && identify(second, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

#else

bool isSameFile(const std::string& first, const std::string& second)
{
    struct stat a;
    struct stat b;
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

#endif

}  // namespace meshcache
