/*
 * Makes uniquely named folders under the test framework's temporary directory; TempFolder ties one
 * to an object's lifetime.
 */
#include "testsupport/temp_folder.h"

#include <atomic>
#include <filesystem>
#include <random>
#include <system_error>

#include <gtest/gtest.h>

#include "testsupport/file_contents.h"
#include "testsupport/paths.h"

namespace testsupport {

namespace fs = std::filesystem;

std::string uniqueFolderName(const std::string& prefix)
{
    static std::atomic<int> counter{0};
    // Drawn once per process; the counter then tells this process's folders apart.
    static const unsigned int run = std::random_device{}();
    // Null while no test is running, and the name then gets `none`.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + (test ? std::string(test->test_suite_name()) + "_" + test->name() : "none");
    for (char& c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        c = plain ? c : '_';
    }
    return name + "_" + std::to_string(run) + "_" + std::to_string(counter++);
}

std::string makeTempFolder(const std::string& prefix)
{
    const fs::path folder = fs::path(::testing::TempDir()) / uniqueFolderName(prefix);
    std::error_code error;
    // create_directories returns false for a folder that already exists, so a leftover of the same
    // name has to go first.
    fs::remove_all(folder, error);
    if (!fs::create_directories(folder, error)) {
        ADD_FAILURE() << "cannot make " << folder.string() << ": " << error.message();
    }
    return forwardSlashes(folder.string());
}

TempFolder::TempFolder(const std::string& prefix) : path_(makeTempFolder(prefix)) {}

TempFolder::~TempFolder()
{
    std::error_code error;
    // The error_code overload reports instead of throwing; an exception leaving a destructor would
    // end the program.
    fs::remove_all(path_, error);
}

std::vector<std::string> TempFolder::entries() const
{
    return folderEntries(path_);
}

}  // namespace testsupport
