/*
 * Stores and loads cache frames through the library's own stream functions, compares them and
 * builds a sample mesh. A failed write or read becomes a test failure that gives the path and the
 * library's description of the status.
 */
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
    // Closed before the checks, since a failing ASSERT leaves the function at once.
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

bool samePoints(const std::vector<meshcache::CachePoint>& a, const std::vector<meshcache::CachePoint>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Exact comparison without a tolerance; a NaN makes even a point and its copy differ.
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].w != b[i].w) {
            return false;
        }
    }
    return true;
}

bool sameFrame(const meshcache::CacheFrame& a, const meshcache::CacheFrame& b)
{
    return a.polygonCounts == b.polygonCounts && a.polygonConnects == b.polygonConnects && a.uvIds == b.uvIds &&
           a.uValues == b.uValues && a.vValues == b.vValues && samePoints(a.points, b.points);
}

// A strip of `quads` unit squares, at least 1 because u is divided by it. Points go column by
// column, two each: with 2 quads, column 1 holds points 2 and 3, and u runs 0, 0.5, 1. The first
// quad is 0, 2, 3, 1 and the second 2, 4, 5, 3, so neighbours share an edge.
meshcache::CacheFrame quadStrip(int quads, double lift)
{
    meshcache::CacheFrame frame;
    for (int column = 0; column <= quads; ++column) {
        for (int row = 0; row < 2; ++row) {
            frame.points.push_back({double(column), double(row), lift * column, 1.0});
            frame.uValues.push_back(static_cast<float>(column) / static_cast<float>(quads));
            frame.vValues.push_back(static_cast<float>(row));
        }
    }
    for (int quad = 0; quad < quads; ++quad) {
        frame.polygonCounts.push_back(4);
        for (int id : {2 * quad, 2 * quad + 2, 2 * quad + 3, 2 * quad + 1}) {
            frame.polygonConnects.push_back(id);
            frame.uvIds.push_back(id);
        }
    }
    return frame;
}

}  // namespace testsupport
