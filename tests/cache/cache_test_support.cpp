#include "cache_test_support.h"

#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace meshcache_test {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::random_device entropy;
    std::mt19937_64 pick(entropy());
    const fs::path base = fs::path(::testing::TempDir());
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
        const fs::path candidate = base / ("meshcache_cache_" + std::to_string(pick()));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            root_ = candidate.string();
        }
    }
    if (root_.empty()) {
        ADD_FAILURE() << "cannot create a temporary folder under " << base.string();
    }
}

TempFolder::~TempFolder()
{
    std::error_code error;
    fs::remove_all(root_, error);
}

std::string TempFolder::path(const std::string& name) const
{
    return (fs::path(root_) / name).string();
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr) << path;
    const std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), stream);
    const int closed = std::fclose(stream);
    ASSERT_EQ(written, bytes.size()) << path;
    ASSERT_EQ(closed, 0) << path;
}

Bytes readFile(const std::string& path)
{
    Bytes bytes;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream) {
        ADD_FAILURE() << "cannot open " << path;
        return bytes;
    }
    unsigned char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
    }
    std::fclose(stream);
    return bytes;
}

LeBytes& LeBytes::i32(std::int32_t value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
    }
    return *this;
}

LeBytes& LeBytes::f64(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    for (int shift = 0; shift < 64; shift += 8) {
        bytes_.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
    }
    return *this;
}

LeBytes& LeBytes::raw(const Bytes& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

FileStream::FileStream(const TempFolder& folder, const std::string& name, const Bytes& bytes)
{
    const std::string path = folder.path(name);
    writeFile(path, bytes);
    stream_ = std::fopen(path.c_str(), "rb");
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
    for (int v = 0; v < quads + 3; ++v) {
        frame.points.push_back(point(v * 0.5, -v, v * 1e-3));
    }
    for (int u = 0; u < quads * 4; ++u) {
        frame.uValues.push_back(static_cast<float>(u) / 7.0f);
        frame.vValues.push_back(static_cast<float>(-u));
    }
    return frame;
}

bool samePoints(const std::vector<meshcache::CachePoint>& a, const std::vector<meshcache::CachePoint>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].w != b[i].w) {
            return false;
        }
    }
    return true;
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
