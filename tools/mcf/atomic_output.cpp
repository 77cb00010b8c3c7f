#include "atomic_output.h"

#include <cerrno>

#include "common/atomic_write.h"
#include "diagnostics.h"

namespace mcf {

// The project's one temporary-file-and-rename writer does the work (it also
// knows to write devices and FIFOs in place); this adds the reasons a person
// reading the tool's error line wants.
bool writeFileAtomically(const std::string& path, const OutputWriter& write, std::string& error) {
    std::string bodyError;
    bool streamFailed = false;
    meshcache::AtomicWriteError failure = meshcache::AtomicWriteError::None;
    const bool written = meshcache::writeFileAtomically(
        path,
        [&](std::FILE* stream) {
            if (!write(stream, bodyError)) {
                return false;
            }
            streamFailed = std::ferror(stream) != 0;
            return !streamFailed;
        },
        failure);
    if (written) {
        return true;
    }
    const int cause = errno;
    if (failure == meshcache::AtomicWriteError::CannotCreate) {
        error = "cannot create the file: " + systemErrorText(cause);
    } else if (!bodyError.empty()) {
        error = bodyError;
    } else if (streamFailed) {
        error = "write failed: " + systemErrorText(cause);
    } else {
        error = "write failed on close or replace: " + systemErrorText(cause);
    }
    return false;
}

}  // namespace mcf
