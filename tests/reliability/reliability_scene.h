// The headless host in-process with the plug-in's two commands and its node
// type registered, a workspace folder of each test's own, and MEL to drive
// the scene as a user would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

#include "reliability_support.h"

namespace reliability {

class ReliabilityScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The workspace root; its "data" folder exists from the start.
    const std::string& workspace() const { return folder_->path(); }
    std::string path(const std::string& name) const { return folder_->path(name); }
    std::vector<std::string> entries(const std::string& folder) const;

    // Runs MEL: true when every statement succeeded.
    static bool mel(const std::string& text);
    static std::vector<std::string> errors();
    static std::vector<std::string> infos();
    static void clearMessages();

    // Pulls `node`.outMesh: the status of its compute, and the points of
    // the mesh it then holds (none when it holds no mesh).
    static MStatus evaluateOutMesh(const std::string& node, MPointArray& points);

private:
    std::unique_ptr<TempFolder> folder_;
};

}  // namespace reliability
