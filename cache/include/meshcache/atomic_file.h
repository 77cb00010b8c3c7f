// Writing a file so that it either appears whole or not at all: the bytes
// go to a new temporary file in the target's folder, which replaces the
// target only once everything was written and the file closed cleanly. A
// failed write leaves an earlier file of that name as it was and no partial
// file behind. An existing device or FIFO (/dev/null, /dev/full, a pipe) is
// written in place instead: a rename would put a plain file where it was.
// Every tool and command that writes a file goes through this one function.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace meshcache {

enum class FileWriteError {
    None = 0,
    CannotOpen,     // no file can be made in the target's folder (missing, not writable)
    BodyFailed,     // the content writer gave up (its own reason, if any, comes with it)
    WriteFailed,    // the stream reported a failed write, or flushing and closing failed
    ReplaceFailed,  // the finished file could not take the target's place
};

struct FileWriteStatus {
    FileWriteError error = FileWriteError::None;
    int systemError = 0;  // errno where the system reported the failure, else 0
    std::string reason;   // what the content writer said when it gave up

    bool ok() const { return error == FileWriteError::None; }
    explicit operator bool() const { return ok(); }
};

// Writes the whole content to the open stream (binary), returning false and,
// if it can say why, a reason when it cannot. It must not close the stream.
using FileContentWriter = std::function<bool(std::FILE* stream, std::string& reason)>;

// Opens, writes, closes and moves the file over `path` within the call. A
// content writer that returns true while the stream holds an error still
// fails the write. On failure no temporary file remains.
FileWriteStatus writeFileAtomically(const std::string& path, const FileContentWriter& writeContent);

// One line for a person, e.g. "cannot create the file: Permission denied",
// or the content writer's own reason.
std::string describe(const FileWriteStatus& status);

}  // namespace meshcache
