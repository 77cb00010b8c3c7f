#include "testsupport/frame_files.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "meshcache/cache_io.h"

namespace testsupport {

void writeFrame(const std::string& path, const meshcache::CacheFrame& frame)
{
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr) << path;
    const meshcache::CacheStatus status = meshcache::writeCacheFrame(stream, frame);
    const int closed = std::fclose(stream);
    ASSERT_TRUE(status.ok()) << path << ": " << meshcache::describe(status);
    ASSERT_EQ(closed, 0) << path;
}

meshcache::CacheFrame readFrame(const std::string& path)
{
    meshcache::CacheFrame frame;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return frame;
    }
    const meshcache::CacheStatus status = meshcache::readCacheFrame(stream, frame);
    std::fclose(stream);
    EXPECT_TRUE(status.ok()) << path << ": " << meshcache::describe(status);
    return frame;
}

}  // namespace testsupport
