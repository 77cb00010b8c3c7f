// What the fault-injection tests share: a folder of the running test's own,
// whole-file reads and writes, and a child process with a file size limit.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace reliability {

using Bytes = std::vector<unsigned char>;

// A new empty folder under the test temporary folder, removed again when
// the object goes (forward slashes, no trailing slash).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string path(const std::string& name) const { return path_ + "/" + name; }
    // Names in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

// The whole file; empty (and a test failure) when it cannot be read.
Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);
void writeFile(const std::string& path, const std::string& text);

// Whether a file size limit can be set here (not on Windows).
bool haveFileSizeLimit();

// Runs `body` in a child process whose files may not grow beyond `bytes`
// (SIGXFSZ ignored, so a write past the limit fails with EFBIG instead of
// killing it), and returns what `body` returned, or a message when the child
// could not run or died. `body` reports what was wrong in its own return
// value: an empty string for "all well".
std::string inChildWithFileSizeLimit(unsigned long bytes, const std::function<std::string()>& body);

}  // namespace reliability
