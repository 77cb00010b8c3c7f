// Driving the scene through MEL, as a user would, and reading it back
// through the API.
#pragma once

#include <gtest/gtest.h>

#include <maya/MDagPath.h>
#include <maya/MObject.h>

#include <mel/value.h>

#include <string>

namespace scene_test {

// Runs MEL; false when it failed (the error is in the message log).
bool run(const std::string& text, mel::Value* result = nullptr);
// Runs MEL that must succeed and gives its value.
mel::Value eval(const std::string& text);

MDagPath pathTo(const std::string& name);
MObject nodeNamed(const std::string& name);

// The error lines shown since the last clearMessages(), decoration off.
std::vector<std::string> errors();
void clearMessages();
bool contains(const std::string& text, const std::string& part);

// Starts every test from a new, empty scene with an empty message log.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace scene_test
