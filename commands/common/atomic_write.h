// Writing a file so that it either appears whole or not at all: the bytes
// go to a new temporary file in the target's folder, which replaces the
// target only once everything was written and the file closed cleanly. A
// failed write leaves an earlier file of that name as it was and no partial
// file behind. An existing device or FIFO (/dev/null, /dev/full, a pipe) is
// written in place instead: a rename would put a plain file where it was.
// Knows nothing of the host.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace meshcache {

enum class AtomicWriteError {
    None = 0,
    CannotCreate,  // no file can be made in the target's folder (missing, not writable)
    WriteFailed,   // the body reported failure, a write or the close failed, or the
                   // finished file could not replace the target
};

// Creates the temporary file (binary, "<path>.tmp" and a unique ending),
// hands it to `writeBody`, which writes the whole content and returns false
// when something did not reach the stream, closes it and moves it over
// `path`. `writeBody` must not close the stream. Returns true on success;
// otherwise `error` says which of the two failures it was and the temporary
// file is gone.
bool writeFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& writeBody,
                         AtomicWriteError& error);

}  // namespace meshcache
