/*
 * Converts whole frames between points and float32 bytes in a buffer kept from call to call, so a
 * frame takes one fwrite or fread. Both classes need start() before their first frame, as its
 * counts size the buffer and bound the reading. Failures return false with the reason in the
 * caller's string.
 */
#include "float32_points.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "meshcache/byte_order.h"

namespace meshcache {

std::string writeFailureText()
{
    return std::string("write failed: ") + std::strerror(errno);
}

bool acceptsFloat32PointCount(const char* format, const char* noun, std::size_t pointCount, std::string& error)
{
    if (pointCount == 0) {
        error = std::string("holds no points, and ") + format + " " + noun +
                "s of no points cannot be read back: nothing written";
        return false;
    }
    // The limit is the largest signed 32-bit value, 2147483647; one point more is refused.
    if (pointCount > static_cast<std::size_t>(INT32_MAX)) {
        error = "holds " + std::to_string(pointCount) + " points, more than " + format + " counts in 32 bits";
        return false;
    }
    return true;
}

bool Float32PointWriter::write(std::FILE* out, const std::vector<CachePoint>& points, std::string& error)
{
    // Checked before any byte goes out: frames carry no count of their own, so one of another size
    // would shift all that follow.
    if (points.size() != pointCount_) {
        error = std::string("a ") + noun_ + " of " + std::to_string(points.size()) + " points in a file of " +
                std::to_string(pointCount_);
        return false;
    }
    bytes_.resize(points.size() * kFloat32PointBytes);
    unsigned char* at = bytes_.data();
    for (const CachePoint& point : points) {
        for (double coordinate : {point.x, point.y, point.z}) {
            if (order_ == PointByteOrder::Little)
                storeLeFloat32(at, static_cast<float>(coordinate));
            else
                storeBeFloat32(at, static_cast<float>(coordinate));
            at += 4;
        }
    }
    if (std::fwrite(bytes_.data(), 1, bytes_.size(), out) != bytes_.size()) {
        // Taken straight after fwrite, before another call can change errno.
        error = writeFailureText();
        return false;
    }
    return true;
}

void Float32PointReader::start(std::size_t pointCount, std::int64_t frames)
{
    pointCount_ = pointCount;
    frames_ = frames;
    read_ = 0;
}

bool Float32PointReader::read(std::FILE* in, std::vector<CachePoint>& points, std::string& error)
{
    if (read_ == frames_) {
        error = std::string("no ") + noun_ + " left to read";
        return false;
    }
    bytes_.resize(pointCount_ * kFloat32PointBytes);
    if (std::fread(bytes_.data(), 1, bytes_.size(), in) != bytes_.size()) {
        error = std::string("truncated inside ") + noun_ + " " + std::to_string(read_);
        return false;
    }
    // Counted only once the whole frame has arrived, so the message above gives the zero-based
    // index of the frame that fell short.
    ++read_;
    points.resize(pointCount_);
    const bool little = order_ == PointByteOrder::Little;
    for (std::size_t i = 0; i < pointCount_; ++i) {
        const unsigned char* at = bytes_.data() + i * kFloat32PointBytes;
        auto load = [little](const unsigned char* word) { return little ? loadLeFloat32(word) : loadBeFloat32(word); };
        // The frame stores three coordinates, so the fourth member is set to 1.0.
        points[i] = CachePoint{load(at), load(at + 4), load(at + 8), 1.0};
    }
    return true;
}

bool Float32PointReader::finish(std::string& error) const
{
    // With 3 of 5 frames read, this reports 2 not read.
    if (read_ != frames_) {
        error = std::to_string(frames_ - read_) + " " + noun_ + "s not read";
        return false;
    }
    return true;
}

}  // namespace meshcache
