// Opening a frame file for reading. Only a regular file is opened: a folder,
// a device or a FIFO is refused at once, and the open itself never waits (a
// FIFO with no writer would otherwise hold the caller, the host's session
// included, inside the open).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace meshcache {

enum class FileOpenError {
    None = 0,
    System,          // the system refused the open: see systemError
    NotRegularFile,  // it exists but is a folder, a device, a FIFO, ...
};

struct FileOpenResult {
    FileOpenError error = FileOpenError::None;
    int systemError = 0;      // the errno value, for System
    std::uint64_t bytes = 0;  // the file's length when it opened

    bool ok() const { return error == FileOpenError::None; }
};

// The stream ("rb") of the regular file `path`, or null with the reason in
// `result`. The caller closes the stream.
std::FILE* openFrameFile(const std::string& path, FileOpenResult& result);

}  // namespace meshcache
