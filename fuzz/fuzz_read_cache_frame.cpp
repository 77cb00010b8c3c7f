// readCacheFrame on raw bytes, from memory and through a regular file. Both must agree, accept exactly the inputs that hold the
// sections their header announces, and yield exactly the bytes they hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "cache_bytes.h"
#include "fuzz_streams.h"
#include "meshcache/cache_io.h"

namespace {

using meshcache::CacheError;
using meshcache::CacheFrame;
using meshcache::CacheStatus;
using namespace meshcache_fuzz;

// Takes over the stream and closes it once the status is held, so a caller can pass a freshly made
// stream inline and must not use it afterwards.
CacheStatus readFrom(std::FILE* stream, CacheFrame& frame)
{
    const CacheStatus status = meshcache::readCacheFrame(stream, frame);
    std::fclose(stream);
    return status;
}

// Equal bits, so 0.0 and -0.0 differ; any two NaNs count as equal, whatever payload they carry.
bool sameFloat(float a, float b)
{
    return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

bool isEmpty(const CacheFrame& frame)
{
    return frame.polygonCounts.empty() && frame.polygonConnects.empty() && frame.uvIds.empty() &&
           frame.points.empty() && frame.uValues.empty() && frame.vValues.empty();
}

// Walks one cursor through the sections in file order, so each loop must leave `at` exactly where
// the next section starts. Nothing here is checked against the input's length: the caller must
// first have established that the sections are held and the counts are not negative.
void checkAgainstBytes(const CacheFrame& frame, const AnnouncedFile& file, const std::uint8_t* data, bool uvsHeld)
{
    // The UV arrays must be empty when the file stops after its points, even if the header
    // announces UVs.
    if (frame.polygonCounts.size() != static_cast<std::size_t>(file.polygons) ||
        frame.polygonConnects.size() != static_cast<std::size_t>(file.faceVertices) ||
        frame.uvIds.size() != frame.polygonConnects.size() ||
        frame.points.size() != static_cast<std::size_t>(file.points) ||
        frame.uValues.size() != (uvsHeld ? static_cast<std::size_t>(file.uvs) : 0) ||
        frame.vValues.size() != frame.uValues.size()) {
        fail("array lengths differ from the header's counts");
    }
    // The counts follow 16 bytes of header, four bytes each: with 2 polygons the face vertices
    // begin at byte 24.
    const std::uint8_t* at = data + 16;
    for (std::int32_t count : frame.polygonCounts) {
        if (count != int32At(at))
            fail("polygon count");
        at += 4;
    }
    // Each face vertex is a pair in the file, vertex id then UV id, which the frame splits into
    // two parallel arrays.
    for (std::size_t i = 0; i < frame.polygonConnects.size(); ++i, at += 8) {
        if (frame.polygonConnects[i] != int32At(at) || frame.uvIds[i] != int32At(at + 4))
            fail("face vertex");
    }
    // A point takes three doubles, 24 bytes. The file holds no w, so the reader must supply 1.0.
    for (const meshcache::CachePoint& p : frame.points) {
        if (bitsOf(p.x) != bits64At(at) || bitsOf(p.y) != bits64At(at + 8) || bitsOf(p.z) != bits64At(at + 16) ||
            p.w != 1.0) {
            fail("point");
        }
        at += 24;
    }
    // UVs are doubles in the file but floats in the frame, so the expected value is narrowed the
    // same way before comparing.
    for (std::size_t i = 0; i < frame.uValues.size(); ++i, at += 16) {
        if (!sameFloat(frame.uValues[i], static_cast<float>(float64At(at))) ||
            !sameFloat(frame.vValues[i], static_cast<float>(float64At(at + 8)))) {
            fail("UV");
        }
    }
}

bool sameFrames(const CacheFrame& a, const CacheFrame& b)
{
    if (a.polygonCounts != b.polygonCounts || a.polygonConnects != b.polygonConnects || a.uvIds != b.uvIds ||
        a.points.size() != b.points.size() || a.uValues.size() != b.uValues.size() ||
        a.vValues.size() != b.vValues.size()) {
        return false;
    }
    // Coordinates are compared by bits, because with == a NaN read identically from both streams
    // would count as a difference.
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        if (bitsOf(a.points[i].x) != bitsOf(b.points[i].x) || bitsOf(a.points[i].y) != bitsOf(b.points[i].y) ||
            bitsOf(a.points[i].z) != bitsOf(b.points[i].z)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.uValues.size(); ++i) {
        if (!sameFloat(a.uValues[i], b.uValues[i]) || !sameFloat(a.vValues[i], b.vValues[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CacheFrame streamed;
    CacheFrame fromFile;
    const CacheStatus streamStatus = meshcache::readCacheFrame(data, size, streamed);
    const CacheStatus fileStatus = readFrom(regularFileStream(data, size), fromFile);
    if (streamStatus.error != fileStatus.error || streamStatus.section != fileStatus.section) {
        fail("memory and a regular file read differently");
    }

    // With 1 polygon, 3 face vertices, 3 points and 1 UV, the points end at 16 + 4 + 24 + 72 = 116
    // and the UVs at 132. Lengths of 116 and of 132 or more are whole; 117 to 131 cut the UV
    // section and are not.
    const AnnouncedFile file(data, size);
    // Whole: every announced section held, except that a file ending exactly
    // where its UV section begins is whole without UVs.
    const bool whole = file.hasHeader && !file.anyNegative && size >= file.pointsEnd &&
                       (size == file.pointsEnd || size >= file.uvsEnd);
    if (!whole) {
        if (streamStatus.ok())
            fail("accepted an input that does not hold what it announces");
        // A negative count can only be reported once the header is complete; every other refusal
        // must be Truncated.
        const CacheError expected =
            !file.hasHeader || !file.anyNegative ? CacheError::Truncated : CacheError::NegativeCount;
        if (streamStatus.error != expected)
            fail("refused for the wrong reason");
        if (!isEmpty(streamed) || !isEmpty(fromFile))
            fail("a refused read left data in the frame");
        return 0;
    }
    if (!streamStatus.ok())
        fail("refused a whole file");
    const bool uvsHeld = size >= file.uvsEnd;
    checkAgainstBytes(streamed, file, data, uvsHeld);
    // Only the frame read from memory was checked against the bytes; equality with it carries that
    // result over to the file's frame.
    if (!sameFrames(streamed, fromFile))
        fail("the two streams gave different frames");
    return 0;
}
