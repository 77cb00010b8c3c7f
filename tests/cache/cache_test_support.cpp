/*
 * Builds inputs for cache tests and compares results. A stream object writes its bytes to disk,
 * reopens them for reading and closes the handle when it goes out of scope. Generated frames can
 * be written through the library, read back and compared array by array.
 */
#include "cache_test_support.h"

namespace meshcache_test {

FileStream::FileStream(const TempFolder& folder, const std::string& name, const Bytes& bytes)
{
    const std::string path = folder.path(name);
    writeFile(path, bytes);
    stream_ = std::fopen(path.c_str(), "rb");
    // A failed open is recorded but does not end the test, so get() can return null afterwards.
    EXPECT_NE(stream_, nullptr) << path;
}

FileStream::~FileStream()
{
    if (stream_) {
        std::fclose(stream_);
    }
}

meshcache::CachePoint point(double x, double y, double z)
{
    return meshcache::CachePoint{x, y, z, 1.0};
}

meshcache::CacheFrame patternFrame(int quads)
{
    meshcache::CacheFrame frame;
    for (int q = 0; q < quads; ++q) {
        frame.polygonCounts.push_back(4);
        for (int k = 0; k < 4; ++k) {
            frame.polygonConnects.push_back(q + k);
            frame.uvIds.push_back(q * 4 + k);
        }
    }
    // Polygon q uses points q to q + 3, so the highest index is quads + 2: two quads need points 0
    // to 4.
    for (int v = 0; v < quads + 3; ++v) {
        frame.points.push_back(point(v * 0.5, -v, v * 1e-3));
    }
    for (int u = 0; u < quads * 4; ++u) {
        frame.uValues.push_back(static_cast<float>(u) / 7.0f);
        frame.vValues.push_back(static_cast<float>(-u));
    }
    return frame;
}

void expectSameFrame(const meshcache::CacheFrame& actual, const meshcache::CacheFrame& expected)
{
    EXPECT_EQ(actual.polygonCounts, expected.polygonCounts);
    EXPECT_EQ(actual.polygonConnects, expected.polygonConnects);
    EXPECT_EQ(actual.uvIds, expected.uvIds);
    EXPECT_TRUE(samePoints(actual.points, expected.points));
    EXPECT_EQ(actual.uValues, expected.uValues);
    EXPECT_EQ(actual.vValues, expected.vValues);
}

}  // namespace meshcache_test
