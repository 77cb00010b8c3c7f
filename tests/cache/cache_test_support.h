// Shared fixtures for the cache tests: a private temporary folder per test,
// whole-file helpers and a little-endian byte builder (all from the shared
// test support), streams on files, and frames to write and compare.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshcache/cache_frame.h"
#include "testsupport/file_contents.h"
#include "testsupport/frame_files.h"
#include "testsupport/le_bytes.h"
#include "testsupport/temp_folder.h"

namespace meshcache_test {

using testsupport::Bytes;
using testsupport::LeBytes;
using testsupport::readFile;
// Bytes only, so that a braced list of bytes names one overload.
inline void writeFile(const std::string& path, const Bytes& bytes)
{
    testsupport::writeFile(path, bytes);
}

// A folder of its own under the test framework's temporary directory,
// removed with everything in it when the test ends.
class TempFolder : public testsupport::TempFolder {
public:
    TempFolder() : testsupport::TempFolder("meshcache_cache_") {}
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

using testsupport::samePoints;
void expectSameFrame(const meshcache::CacheFrame& actual, const meshcache::CacheFrame& expected);

}  // namespace meshcache_test
