#include "reliability_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace reliability {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    static const unsigned int run = std::random_device{}();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("reliability_") + (test ? test->name() : "none");
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        c = plain ? c : '_';
    }
    // Test programs of several API versions run at the same time.
    name += "_" + std::to_string(run) + "_" + std::to_string(counter++);
    const fs::path folder = fs::path(::testing::TempDir()) / name;
    std::error_code error;
    fs::remove_all(folder, error);
    if (!fs::create_directories(folder, error)) {
        ADD_FAILURE() << folder.string() << ": " << error.message();
    }
    path_ = folder.string();
    std::replace(path_.begin(), path_.end(), '\\', '/');
}

TempFolder::~TempFolder()
{
    std::error_code error;
    fs::remove_all(path_, error);
}

std::vector<std::string> TempFolder::entries() const
{
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Bytes readFile(const std::string& path)
{
    Bytes bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return bytes;
    }
    unsigned char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
    }
    std::fclose(file);
    return bytes;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    const std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    ASSERT_EQ(std::fclose(file), 0) << path;
    ASSERT_EQ(written, bytes.size()) << path;
}

void writeFile(const std::string& path, const std::string& text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

#ifndef _WIN32

bool haveFileSizeLimit()
{
    return true;
}

std::string inChildWithFileSizeLimit(unsigned long bytes, const std::function<std::string()>& body)
{
    int report[2];
    if (pipe(report) != 0) {
        return "pipe failed";
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return "fork failed";
    }
    if (child == 0) {
        close(report[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        std::string wrong = setrlimit(RLIMIT_FSIZE, &limit) == 0 ? body() : "setrlimit failed";
        // The pipe is not a file: the limit does not apply to it.
        std::size_t sent = 0;
        while (sent < wrong.size()) {
            const ssize_t n = write(report[1], wrong.data() + sent, wrong.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        close(report[1]);
        _exit(0);
    }
    close(report[1]);
    std::string wrong;
    char block[512];
    ssize_t got = 0;
    while ((got = read(report[0], block, sizeof block)) > 0) {
        wrong.append(block, static_cast<std::size_t>(got));
    }
    close(report[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        return "waitpid failed";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return wrong + " (the child did not exit cleanly, status " + std::to_string(status) + ")";
    }
    return wrong;
}

#else

bool haveFileSizeLimit()
{
    return false;
}

std::string inChildWithFileSizeLimit(unsigned long, const std::function<std::string()>&)
{
    return "no file size limit on Windows";
}

#endif

}  // namespace reliability
