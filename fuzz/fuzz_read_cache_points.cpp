// readCachePoints on raw bytes, from memory and through a regular file:
// both agree, accept exactly the inputs that hold sections 1
// to 3, yield the points those bytes hold, and agree with readCacheFrame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "cache_bytes.h"
#include "fuzz_streams.h"
#include "meshcache/cache_io.h"

namespace {

using meshcache::CacheError;
using meshcache::CachePoint;
using meshcache::CacheStatus;
using namespace meshcache_fuzz;

// Closes the stream it is given, so each call needs a new one.
CacheStatus readFrom(std::FILE* stream, std::vector<CachePoint>& points)
{
    const CacheStatus status = meshcache::readCachePoints(stream, points);
    std::fclose(stream);
    return status;
}

// Compares all four members by bits, so NaN coordinates match themselves and 0.0 does not match
// -0.0.
bool samePoints(const std::vector<CachePoint>& a, const std::vector<CachePoint>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (bitsOf(a[i].x) != bitsOf(b[i].x) || bitsOf(a[i].y) != bitsOf(b[i].y) || bitsOf(a[i].z) != bitsOf(b[i].z) ||
            bitsOf(a[i].w) != bitsOf(b[i].w)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<CachePoint> streamed;
    std::vector<CachePoint> fromFile;
    const CacheStatus streamStatus = meshcache::readCachePoints(data, size, streamed);
    const CacheStatus fileStatus = readFrom(regularFileStream(data, size), fromFile);
    if (streamStatus.error != fileStatus.error || streamStatus.section != fileStatus.section) {
        fail("memory and a regular file read differently");
    }

    const AnnouncedFile file(data, size);
    // Only the bytes up to the end of the points matter here. A file cut inside its UV section
    // must therefore be accepted, though readCacheFrame refuses it.
    const bool held = file.hasHeader && !file.anyNegative && size >= file.pointsEnd;
    if (!held) {
        if (streamStatus.ok())
            fail("accepted an input that does not hold its points");
        // Truncated covers both a short header and missing sections; NegativeCount needs a
        // complete header.
        const CacheError expected =
            !file.hasHeader || !file.anyNegative ? CacheError::Truncated : CacheError::NegativeCount;
        if (streamStatus.error != expected)
            fail("refused for the wrong reason");
        return 0;
    }
    if (!streamStatus.ok())
        fail("refused a file that holds its points");
    // This must hold before the loop below, which advances 24 bytes for each point returned and
    // relies on the input holding that many.
    if (streamed.size() != static_cast<std::size_t>(file.points))
        fail("point count differs from the header's");
    // The points start where the face vertices end, so the earlier sections are skipped without
    // being looked at.
    const std::uint8_t* at = data + file.faceVerticesEnd;
    for (const CachePoint& p : streamed) {
        if (bitsOf(p.x) != bits64At(at) || bitsOf(p.y) != bits64At(at + 8) || bitsOf(p.z) != bits64At(at + 16) ||
            p.w != 1.0) {
            fail("point");
        }
        at += 24;
    }
    if (!samePoints(streamed, fromFile))
        fail("the two streams gave different points");

    // The frame is compared only when its read succeeds, since a partial UV section makes that
    // read fail while the points remain readable.
    meshcache::CacheFrame frame;
    const CacheStatus frameStatus = meshcache::readCacheFrame(data, size, frame);
    if (frameStatus.ok() && !samePoints(frame.points, streamed))
        fail("readCacheFrame gave other points");
    return 0;
}
