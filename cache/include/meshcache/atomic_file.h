// Writing a file so that it either appears whole or not at all, and lands
// where the name finally leads (symbolic links resolved):
//   - a regular file, or nothing yet: the bytes go to a new temporary file
//     beside that final file, flushed to disk, which then takes its place
//     (the folder flushed too), so a crash leaves the old file or the new
//     one, never a part. A link stays a link and names the new file. The
//     new file keeps the old one's permission bits and, where the writer
//     may set them, its owner and group. Other hard links of the old file
//     keep the old content: the name is replaced, not written through;
//   - a file the writer may not open for writing is refused, as a plain
//     open would refuse it, even where the folder would allow a new file;
//   - a file it may write in a folder it may not (or, in a sticky folder,
//     a file it may not replace) is written in place, as a plain open
//     would: the new content is made in memory first, refused when it
//     exceeds the file size limit, and its room on disk reserved before the
//     first byte changes; a write that fails all the same puts the earlier
//     bytes back. A crash in the middle can leave a mix there, the one case
//     that may. Where the file can neither be read back nor its room
//     reserved, it is refused. Windows refuses this case outright;
//   - on Windows, any other name of a device ("aux.1.mcf", "com1", "nul .mcf":
//     meshcache/device_names.h) is refused, since the device would swallow
//     the bytes; only "NUL" itself and "\\.\" names are written, as devices;
//   - a character device (/dev/null, /dev/full, the Windows null device
//     "NUL") is written in place: it holds nothing to keep and a rename
//     would put a plain file where it was;
//   - a block device, FIFO, socket or folder is refused: writing a cache
//     into a disk or a pipe is never what was meant.
// The temporary file is "." + the final base name (cut to 200 bytes) +
// ".tmp" + five random letters or digits and a check character, made
// exclusively, and gone again on every path that fails. Knows nothing of the host; every tool and
// command that writes a file goes through this one function.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace meshcache {

enum class FileWriteError {
    None = 0,
    CannotOpen,     // the target may not be written (see above), or no file can be made beside it
    BodyFailed,     // the content writer gave up (its own reason, if any, comes with it)
    WriteFailed,    // the stream reported a failed write, or flushing to disk or closing failed
    ReplaceFailed,  // the finished file could not take the target's place
};

struct FileWriteStatus {
    FileWriteError error = FileWriteError::None;
    int systemError = 0;  // errno where the system reported the failure, else 0
    std::string reason;   // the content writer's reason, or why the target is refused

    bool ok() const { return error == FileWriteError::None; }
    explicit operator bool() const { return ok(); }
};

// Writes the whole content to the open stream (binary), returning false and,
// if it can say why, a reason when it cannot. It must not close the stream.
using FileContentWriter = std::function<bool(std::FILE* stream, std::string& reason)>;

struct FileWriteOptions {
    // Flush the file and its folder to disk before returning. Without, a
    // crash of the system (not of the writer) soon after may leave the file
    // missing or empty (or, on file systems that keep no order, cut short),
    // though still never a mix of old and new bytes: the new file still
    // takes the old one's place whole, by rename.
    bool durable = true;
};

// Opens, writes, closes and puts the file in place within the call. A
// content writer that returns true while the stream holds an error still
// fails the write. Without options, the program's defaults (below).
FileWriteStatus writeFileAtomically(const std::string& path, const FileContentWriter& writeContent);
FileWriteStatus writeFileAtomically(const std::string& path, const FileContentWriter& writeContent,
                                    const FileWriteOptions& options);

// The options of every write that names none, for a program whose command
// line chooses them for all its outputs at once (mcf --no-sync). Durable
// until changed; set it before writes start on other threads.
void setDefaultFileWriteOptions(const FileWriteOptions& options);

// Whether a bare file name is one this writer makes for a temporary file:
// the pattern above with its check character right, which a name a person
// chose alike (".notes.txt.tmpbackup") has once in 62 times.
bool isWriterTemporaryName(const std::string& name);

// One line for a person, e.g. "cannot open the file for writing: Permission
// denied", or the content writer's own reason.
std::string describe(const FileWriteStatus& status);

}  // namespace meshcache
