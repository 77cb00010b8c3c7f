// The headless host with morlak and meshCacheNode registered in-process
// through a test plug-in object, a workspace of its own per test, and the
// scene driven with MEL as a user would.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshcache/cache_frame.h"
#include "testsupport/file_contents.h"
#include "testsupport/frame_files.h"
#include "testsupport/le_bytes.h"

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
    std::vector<std::string> warnings() const;
    void clearMessages();

private:
    std::string folder_;
};

// Whole files, frames read back with the cache library's reader, and
// little-endian fields of a file image, each a test failure when it fails.
using testsupport::fileExists;
using testsupport::float64At;
using testsupport::folderEntries;
using testsupport::int32At;
using testsupport::readFile;
using testsupport::readFrame;
using testsupport::writeFile;

}  // namespace morlaktest
