// Fixtures for the mcf tests: a private temporary folder per test, running
// the mcf program, and small cache files written by hand or by the library.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"
#include "testsupport/frame_files.h"

namespace mcftest {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Little-endian bytes built field by field, for files the writer would never
// produce.
class Bytes {
public:
    Bytes& i32(std::int32_t value);
    Bytes& f32(float value);
    Bytes& f64(double value);
    Bytes& text(const std::string& value);
    const std::vector<unsigned char>& data() const { return data_; }
    std::vector<unsigned char>& data() { return data_; }

private:
    std::vector<unsigned char> data_;
};

class McfTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs mcf with these words (each passed as one argument).
    RunResult mcf(const std::vector<std::string>& words) const { return mcfWith({}, words); }

    // The same with standard output sent to `stdoutPath` (then `out` stays
    // empty) and the shell commands `setup` ("ulimit -f 4") run first.
    struct Shell {
        std::string setup;
        std::string stdoutPath;
    };
    RunResult mcfWith(const Shell& shell, const std::vector<std::string>& words) const;

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void writeFile(const std::string& name, const std::vector<unsigned char>& bytes) const;
    void writeText(const std::string& name, const std::string& text) const;
    void writeFrame(const std::string& name, const meshcache::CacheFrame& frame) const;
    std::vector<unsigned char> readFile(const std::string& name) const;
    std::string readText(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Every entry of the test folder (to see that nothing was left behind).
    std::vector<std::string> listing() const;

private:
    std::string dir_;
};

// Two quads side by side, each corner with its own UV; points moved along z
// by `lift` so that frames differ.
meshcache::CacheFrame twoQuads(double lift = 0.0);

// The file the library reader yields for `path`; fails the test when it cannot.
using testsupport::readFrame;

}  // namespace mcftest
