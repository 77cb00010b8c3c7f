// Shared fixtures for the cache tests: a private temporary folder per test,
// whole-file helpers, and a little-endian byte builder used to spell out
// expected file contents independently of the library's own encoder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshcache/cache_frame.h"

namespace meshcache_test {

using Bytes = std::vector<unsigned char>;

// A folder of its own under the test framework's temporary directory,
// removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const;

private:
    std::string root_;
};

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

// Appends fields in the file's byte order, written out bit by bit here.
class LeBytes {
public:
    LeBytes& i32(std::int32_t value);
    LeBytes& f64(double value);
    LeBytes& raw(const Bytes& bytes);
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// A stream on a copy of `bytes` in a file of its own, opened "rb".
class FileStream {
public:
    FileStream(const TempFolder& folder, const std::string& name, const Bytes& bytes);
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    std::FILE* get() const { return stream_; }

private:
    std::FILE* stream_ = nullptr;
};

meshcache::CachePoint point(double x, double y, double z);

// `quads` four-sided polygons with distinct ids, points and UVs: large
// counts make the library work through several of its bounded blocks.
meshcache::CacheFrame patternFrame(int quads);

bool samePoints(const std::vector<meshcache::CachePoint>& a, const std::vector<meshcache::CachePoint>& b);
void expectSameFrame(const meshcache::CacheFrame& actual, const meshcache::CacheFrame& expected);

}  // namespace meshcache_test
