// Folders of a test's own under the test framework's temporary directory.
// Test programs of several API versions run at the same time, so every name
// carries this run's random number and a counter besides the test's name.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// `prefix` + the running test's suite and name (plain characters only), this
// run's random number and a counter.
std::string uniqueFolderName(const std::string& prefix);

// A new empty folder named by uniqueFolderName(prefix), left in place for the
// caller (forward slashes, no trailing slash). A test failure, and the path
// anyway, when it cannot be made.
std::string makeTempFolder(const std::string& prefix);

// A folder made by makeTempFolder, removed with everything in it when the
// object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "meshcache_");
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

}  // namespace testsupport
