// Write then read: a frame decoded from the fuzzer's bytes (counts small and
// valid, values any bit pattern) is written with writeCacheFrame or
// writeNurbsCacheFrame, the bytes are compared with an encoding made here,
// and reading them back must give the frame that was written.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "cache_bytes.h"
#include "fuzz_streams.h"
#include "meshcache/cache_io.h"

namespace {

using meshcache::CacheError;
using meshcache::CacheFrame;
using meshcache::CachePoint;
using meshcache::CacheStatus;
using namespace meshcache_fuzz;

// Frame and View go through two overloads of writeCacheFrame and must give the same bytes; Nurbs
// uses only the frame's points.
enum class Writer {
    Frame,
    View,
    Nurbs
};

// The bits are copied rather than converted, so NaNs, infinities, denormals and negative zero all
// turn up as values.
double anyDouble(FuzzedDataProvider& input)
{
    const std::uint64_t bits = input.ConsumeIntegral<std::uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float anyFloat(FuzzedDataProvider& input)
{
    const std::uint32_t bits = input.ConsumeIntegral<std::uint32_t>();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Up to a few hundred records per section; `uvIdsExtra` and `vValuesExtra`
// may make the second array of a pair longer (allowed: the rest is not
// written) or shorter (the writer must refuse the frame) than the first.
CacheFrame decodeFrame(FuzzedDataProvider& input, int& uvIdsExtra, int& vValuesExtra)
{
    // Once the input runs out the provider returns the low end of each range, so a short input
    // still decodes to a complete frame.
    CacheFrame frame;
    const std::size_t polygons = input.ConsumeIntegralInRange<std::size_t>(0, 300);
    const std::size_t faceVertices = input.ConsumeIntegralInRange<std::size_t>(0, 600);
    const std::size_t points = input.ConsumeIntegralInRange<std::size_t>(0, 300);
    const std::size_t uvs = input.ConsumeIntegralInRange<std::size_t>(0, 300);
    uvIdsExtra = input.ConsumeIntegralInRange<int>(-1, 2);
    vValuesExtra = input.ConsumeIntegralInRange<int>(-1, 2);
    // An empty array cannot have a shorter partner: 0 + -1 converted to size_t would be a huge
    // count, and the loop below would push until memory ran out.
    if (faceVertices == 0 && uvIdsExtra < 0)
        uvIdsExtra = 0;
    if (uvs == 0 && vValuesExtra < 0)
        vValuesExtra = 0;
    for (std::size_t i = 0; i < polygons; ++i)
        frame.polygonCounts.push_back(input.ConsumeIntegral<std::int32_t>());
    for (std::size_t i = 0; i < faceVertices; ++i)
        frame.polygonConnects.push_back(input.ConsumeIntegral<std::int32_t>());
    // With 5 face vertices, an extra of 2 gives 7 ids, of which the format takes the first 5; an
    // extra of -1 gives 4, one too few.
    const std::size_t uvIdCount = static_cast<std::size_t>(static_cast<int>(faceVertices) + uvIdsExtra);
    for (std::size_t i = 0; i < uvIdCount; ++i)
        frame.uvIds.push_back(input.ConsumeIntegral<std::int32_t>());
    for (std::size_t i = 0; i < points; ++i) {
        CachePoint p;
        p.x = anyDouble(input);
        p.y = anyDouble(input);
        p.z = anyDouble(input);
        p.w = anyDouble(input);  // dropped by the writer, 1.0 when read
        frame.points.push_back(p);
    }
    for (std::size_t i = 0; i < uvs; ++i)
        frame.uValues.push_back(anyFloat(input));
    const std::size_t vValueCount = static_cast<std::size_t>(static_cast<int>(uvs) + vValuesExtra);
    for (std::size_t i = 0; i < vValueCount; ++i)
        frame.vValues.push_back(anyFloat(input));
    return frame;
}

// Shifting puts the low byte first whatever the machine's own byte order: i32(1) appends 1, 0, 0,
// 0.
struct Encoder {
    std::vector<std::uint8_t> bytes;
    void i32(std::int32_t value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i, bits >>= 8)
            bytes.push_back(static_cast<std::uint8_t>(bits));
    }
    void f64(double value)
    {
        std::uint64_t bits = bitsOf(value);
        for (int i = 0; i < 8; ++i, bits >>= 8)
            bytes.push_back(static_cast<std::uint8_t>(bits));
    }
};

// The loops run over the first array of each pair, so surplus ids and v values are left out. The
// second arrays must be at least as long as the first, or the indexing runs past them. One polygon
// with 4 points, 4 face vertices and no UVs takes 16 + 4 + 32 + 96 = 148 bytes.
std::vector<std::uint8_t> encodeFrame(const CacheFrame& frame)
{
    Encoder out;
    out.i32(static_cast<std::int32_t>(frame.polygonCounts.size()));
    out.i32(static_cast<std::int32_t>(frame.points.size()));
    out.i32(static_cast<std::int32_t>(frame.polygonConnects.size()));
    out.i32(static_cast<std::int32_t>(frame.uValues.size()));
    for (std::int32_t count : frame.polygonCounts)
        out.i32(count);
    for (std::size_t i = 0; i < frame.polygonConnects.size(); ++i) {
        out.i32(frame.polygonConnects[i]);
        out.i32(frame.uvIds[i]);
    }
    for (const CachePoint& p : frame.points) {
        out.f64(p.x);
        out.f64(p.y);
        out.f64(p.z);
    }
    for (std::size_t i = 0; i < frame.uValues.size(); ++i) {
        out.f64(static_cast<double>(frame.uValues[i]));
        out.f64(static_cast<double>(frame.vValues[i]));
    }
    return out.bytes;
}

// The header announces 1 polygon, the control vertices, 1 face vertex and 1 UV. A polygon count of
// 0 and one zero vertex and UV id pair follow, then the points. No UV pair is written after them,
// so the size is 28 + 24 bytes per control vertex.
std::vector<std::uint8_t> encodeNurbs(const std::vector<CachePoint>& cvs)
{
    Encoder out;
    out.i32(1);
    out.i32(static_cast<std::int32_t>(cvs.size()));
    out.i32(1);
    out.i32(1);
    out.i32(0);
    out.i32(0);
    out.i32(0);
    for (const CachePoint& p : cvs) {
        out.f64(p.x);
        out.f64(p.y);
        out.f64(p.z);
    }
    return out.bytes;
}

// Comparing bits tells 0.0 from -0.0, which == would not. Two NaNs match whatever their payloads,
// because the trip through float64 may change them.
bool sameFloat(float a, float b)
{
    return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

// What reading back must give: the written frame with w = 1, the second
// arrays of the pairs cut to the first's length.
void checkReadBack(const CacheFrame& read, const CacheFrame& written)
{
    // The size test has to come before std::equal: the written ids are at least as many as the
    // face vertices, so a read array of that length cannot run past them.
    if (read.polygonCounts != written.polygonCounts || read.polygonConnects != written.polygonConnects ||
        read.uvIds.size() != written.polygonConnects.size() ||
        !std::equal(read.uvIds.begin(), read.uvIds.end(), written.uvIds.begin())) {
        fail("ids read back differ");
    }
    if (read.points.size() != written.points.size())
        fail("point count read back differs");
    for (std::size_t i = 0; i < read.points.size(); ++i) {
        const CachePoint& a = read.points[i];
        const CachePoint& b = written.points[i];
        // Coordinates are float64 both in memory and in the file, so even a NaN must come back
        // with the same bits.
        if (bitsOf(a.x) != bitsOf(b.x) || bitsOf(a.y) != bitsOf(b.y) || bitsOf(a.z) != bitsOf(b.z) || a.w != 1.0) {
            fail("point read back differs");
        }
    }
    // Both sizes are held against the u values, since the written v array may be longer.
    if (read.uValues.size() != written.uValues.size() || read.vValues.size() != written.uValues.size()) {
        fail("UV count read back differs");
    }
    for (std::size_t i = 0; i < read.uValues.size(); ++i) {
        // Widened to float64 and narrowed again: exact, NaN payloads aside.
        if (!sameFloat(read.uValues[i], written.uValues[i]) || !sameFloat(read.vValues[i], written.vValues[i])) {
            fail("UV read back differs");
        }
    }
}

CacheStatus write(Writer writer, std::FILE* stream, const CacheFrame& frame)
{
    switch (writer) {
        case Writer::Frame:
            return meshcache::writeCacheFrame(stream, frame);
        case Writer::View:
            return meshcache::writeCacheFrame(stream, meshcache::viewOf(frame));
        case Writer::Nurbs:
            break;
    }
    return meshcache::writeNurbsCacheFrame(stream, frame.points);
}

}  // namespace

// One input makes one frame and sends it through one writer; the resulting bytes then go through
// three readers: stream, memory and points only.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const Writer writer = input.PickValueInArray({Writer::Frame, Writer::View, Writer::Nurbs});
    int uvIdsExtra = 0;
    int vValuesExtra = 0;
    CacheFrame frame = decodeFrame(input, uvIdsExtra, vValuesExtra);
    // A view holds no lengths of its own for the second arrays: only a frame
    // can be short of them.
    const bool inconsistent = writer == Writer::Frame && (uvIdsExtra < 0 || vValuesExtra < 0);
    // Missing entries are filled with zeros so that the view covers real elements. The resize also
    // cuts a surplus: extras of -1 and 2 both end at the first array's length.
    if (writer == Writer::View && (uvIdsExtra < 0 || vValuesExtra < 0)) {
        frame.uvIds.resize(frame.polygonConnects.size());
        frame.vValues.resize(frame.uValues.size());
    }

    std::FILE* stream = scratchFile();
    const CacheStatus status = write(writer, stream, frame);
    const std::vector<std::uint8_t> bytes = contentsOf(stream);
    std::fclose(stream);
    // These frames stop here, because encodeFrame would index past the shorter array.
    if (inconsistent) {
        if (status.error != CacheError::InvalidFrame)
            fail("inconsistent arrays were not refused");
        // The lengths must be checked before the header goes out, not when the short array is
        // reached.
        if (!bytes.empty())
            fail("a refused frame wrote bytes");
        return 0;
    }
    if (!status.ok())
        fail("a valid frame was not written");

    CacheFrame expected = frame;
    if (writer == Writer::Nurbs) {
        if (bytes != encodeNurbs(frame.points))
            fail("NURBS bytes differ from the format");
        // The single polygon of size 0 and its zero ids are read back as stored, while the UV
        // arrays stay empty although the header announces one.
        expected = CacheFrame{};
        expected.polygonCounts = {0};
        expected.polygonConnects = {0};
        expected.uvIds = {0};
        expected.points = frame.points;
    } else if (bytes != encodeFrame(frame)) {
        fail("bytes differ from the format");
    }

    CacheFrame fromFile;
    std::FILE* file = regularFileStream(bytes.data(), bytes.size());
    CacheStatus readStatus = meshcache::readCacheFrame(file, fromFile);
    std::fclose(file);
    if (!readStatus.ok())
        fail("the written file did not read back");
    checkReadBack(fromFile, expected);

    // The same bytes are read from memory into a fresh frame and held to the same expectation, so
    // both ways of reading must agree.
    CacheFrame fromMemory;
    readStatus = meshcache::readCacheFrame(bytes.data(), bytes.size(), fromMemory);
    if (!readStatus.ok())
        fail("the written bytes did not read back from memory");
    checkReadBack(fromMemory, expected);

    std::vector<CachePoint> points;
    readStatus = meshcache::readCachePoints(bytes.data(), bytes.size(), points);
    // All three writers store every point of the frame, so its point count holds for a NURBS file
    // too. Only the count is compared here.
    if (!readStatus.ok() || points.size() != frame.points.size())
        fail("the points did not read back");
    return 0;
}
