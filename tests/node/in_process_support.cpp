/*
 * Helpers for tests that run the host in their own process: one makes folder names that don't
 * collide, one evens out path separators and one filters the host's message log. The naming helper
 * needs a running test, because gtest has no current test info outside one.
 */
#include "in_process_support.h"

#include <algorithm>
#include <atomic>
#include <random>

#include <gtest/gtest.h>
#include <maya/MTypes.h>

namespace inprocesstest {

std::string uniqueFolderName(const std::string& prefix)
{
    static std::atomic<int> counter{0};
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + test->test_suite_name() + "_" + test->name();
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) {
            c = '_';
        }
    }
    // Drawn once per process, so all names of one run share it while the counter tells them apart.
    static const unsigned int run = std::random_device{}();
    return name + "_" + std::to_string(MAYA_API_VERSION) + "_" + std::to_string(run) + "_" + std::to_string(counter++);
}

std::string forwardSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::vector<std::string> messagesOf(host::MessageKind kind)
{
    std::vector<std::string> texts;
    for (const host::Message& message : host::messageLog().entries()) {
        if (message.kind == kind) {
            texts.push_back(message.text);
        }
    }
    return texts;
}

}  // namespace inprocesstest
