#include "mel_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>

namespace meltest {

void RecordingOutput::clear() {
    printed.clear();
    infos.clear();
    warnings.clear();
    errors.clear();
}

bool Session::run(const std::string& text, std::string* result) {
    mel::Value value;
    bool ok = interp.run(text, &value);
    if (result != nullptr) {
        *result = value.asString();
    }
    return ok;
}

std::string makeTempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("mel-") + (info != nullptr ? info->name() : "test") + "-" +
                       std::to_string(seed()) + "-" + std::to_string(counter++);
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::create_directories(dir);
    std::string path = dir.generic_string();
    return path;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

}  // namespace meltest
