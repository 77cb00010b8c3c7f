// The point frames that PC2 and MDD hold after their headers: three float32
// coordinates a point, the frames one after another, little-endian in PC2
// and big-endian in MDD. Each codec words its own frames ("sample",
// "frame"); the bytes are handled here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"

namespace meshcache {

constexpr std::size_t kFloat32PointBytes = 12;

enum class PointByteOrder {
    Little,
    Big
};

// "write failed: REASON" from errno, after a failed write.
std::string writeFailureText();

// Whether `format` ("PC2") can hold frames (`noun`s) of `pointCount`
// points: at least one, since frames of none would leave a file whose
// frames nothing backs, which a reader rightly refuses, and a count that
// fits its 32 bits.
bool acceptsFloat32PointCount(const char* format, const char* noun, std::size_t pointCount, std::string& error);

class Float32PointWriter {
public:
    Float32PointWriter(PointByteOrder order, const char* noun) : order_(order), noun_(noun) {}
    void start(std::size_t pointCount) { pointCount_ = pointCount; }
    // One frame of exactly the started count of points.
    bool write(std::FILE* out, const std::vector<CachePoint>& points, std::string& error);

private:
    PointByteOrder order_;
    const char* noun_;
    std::size_t pointCount_ = 0;
    std::vector<unsigned char> bytes_;
};

class Float32PointReader {
public:
    Float32PointReader(PointByteOrder order, const char* noun) : order_(order), noun_(noun) {}
    // `pointCount` points a frame, `frames` frames: counts the caller has
    // checked against the file's size.
    void start(std::size_t pointCount, std::int64_t frames);
    bool read(std::FILE* in, std::vector<CachePoint>& points, std::string& error);
    // Whether every frame was read.
    bool finish(std::string& error) const;

private:
    PointByteOrder order_;
    const char* noun_;
    std::size_t pointCount_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t read_ = 0;
    std::vector<unsigned char> bytes_;
};

}  // namespace meshcache
