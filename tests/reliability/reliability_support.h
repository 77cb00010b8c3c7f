// What the fault-injection tests share: a folder of the running test's own
// and whole-file reads and writes (from the shared test support), and child
// processes with a file size limit or without root's rights.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "testsupport/file_contents.h"
#include "testsupport/temp_folder.h"

namespace reliability {

using testsupport::Bytes;
using testsupport::readFile;
using testsupport::writeFile;

// A new empty folder of the running test's own, removed again when the
// object goes (forward slashes, no trailing slash).
class TempFolder : public testsupport::TempFolder {
public:
    TempFolder() : testsupport::TempFolder("reliability_") {}
};

// Whether a file size limit can be set here (not on Windows).
bool haveFileSizeLimit();

// Runs `body` in a child process whose files may not grow beyond `bytes`
// (SIGXFSZ ignored, so a write past the limit fails with EFBIG instead of
// killing it), and returns what `body` returned, or a message when the child
// could not run or died. `body` reports what was wrong in its own return
// value: an empty string for "all well".
std::string inChildWithFileSizeLimit(unsigned long bytes, const std::function<std::string()>& body);

// The user and group id (nobody, nogroup) that asUnprivilegedUser becomes.
constexpr unsigned kUnprivilegedId = 65534;

// Runs `body` as a user without root's rights, and returns what it returned
// (as inChildWithFileSizeLimit does): run as root, in a child process that
// has become kUnprivilegedId; run as anyone else, directly.
std::string asUnprivilegedUser(const std::function<std::string()>& body);

}  // namespace reliability
