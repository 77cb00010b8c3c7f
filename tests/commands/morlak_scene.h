// The headless host with morlak and meshCacheNode registered in-process
// through a test plug-in object, a workspace of its own per test, and the
// scene driven with MEL as a user would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshcache/cache_frame.h"

namespace morlaktest {

class MorlakScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // This test's folder, also the workspace root (forward slashes, no
    // trailing slash). Its "data" folder exists from the start.
    const std::string& workspace() const { return folder_; }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // Where morlak writes by default: {workspace}/data//{name}.{frame}.mcf.
    std::string defaultFile(const std::string& name, int frame) const;

    // Runs MEL; false when a statement failed (its errors are logged).
    bool mel(const std::string& text);
    // Runs "morlak <arguments>": true exactly when the command returned success.
    bool morlak(const std::string& arguments = "");

    std::vector<std::string> errors() const;
    std::vector<std::string> infos() const;
    void clearMessages();

private:
    std::string folder_;
};

// Whole file, or empty (and a test failure) when it cannot be read.
std::vector<unsigned char> fileBytes(const std::string& path);
bool fileExists(const std::string& path);
void writeText(const std::string& path, const std::string& text);
// Names in a folder, sorted.
std::vector<std::string> folderEntries(const std::string& folder);
// The file read back with the cache library's reader; a test failure when it
// does not read whole.
meshcache::CacheFrame readFrame(const std::string& path);

// Little-endian fields of a file image, by byte offset.
std::int32_t int32At(const std::vector<unsigned char>& bytes, std::size_t offset);
double float64At(const std::vector<unsigned char>& bytes, std::size_t offset);

}  // namespace morlaktest
