#include "atomic_output.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "diagnostics.h"

namespace mcf {

namespace {

// Unique among this process's threads by the counter, and among processes by
// the clock reading taken once at start-up.
std::string temporaryNameFor(const std::string& path) {
    static const auto processStamp =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    static std::atomic<unsigned long long> counter{0};
    return path + ".tmp-" + std::to_string(processStamp) + "-" + std::to_string(counter.fetch_add(1));
}

}  // namespace

bool writeFileAtomically(const std::string& path, const OutputWriter& write, std::string& error) {
    const std::string temporary = temporaryNameFor(path);
    std::FILE* stream = std::fopen(temporary.c_str(), "wb");
    if (stream == nullptr) {
        error = "cannot create the file: " + systemErrorText(errno);
        return false;
    }
    bool written = write(stream, error);
    if (written && std::ferror(stream) != 0) {
        error = "write failed: " + systemErrorText(errno);
        written = false;
    }
    const bool closed = std::fclose(stream) == 0;
    if (written && !closed) {
        error = "write failed on close: " + systemErrorText(errno);
        written = false;
    }
    if (!written) {
        std::remove(temporary.c_str());
        return false;
    }
    // std::filesystem::rename replaces an existing target on Windows too.
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        error = "cannot replace the file: " + renameError.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace mcf
