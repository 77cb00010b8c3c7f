// readObj on raw text, from memory and from a stream, and the general reading
// alone: all must give the same result, and an accepted file must give a
// frame whose every id names a point or texture coordinate that the file
// holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "fuzz_streams.h"
#include "meshcache/cache_frame.h"
#include "objreader/obj_reader.h"
#include "parallel_read.h"
#include "reader_test_settings.h"

namespace {

using meshcache::CacheFrame;
using namespace meshcache_fuzz;

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameFrames(const CacheFrame& a, const CacheFrame& b)
{
    if (a.polygonCounts != b.polygonCounts || a.polygonConnects != b.polygonConnects || a.uvIds != b.uvIds ||
        a.points.size() != b.points.size() || a.uValues.size() != b.uValues.size() ||
        a.vValues.size() != b.vValues.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        if (!sameBits(a.points[i].x, b.points[i].x) || !sameBits(a.points[i].y, b.points[i].y) ||
            !sameBits(a.points[i].z, b.points[i].z) || !sameBits(a.points[i].w, b.points[i].w)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.uValues.size(); ++i) {
        if (!sameBits(a.uValues[i], b.uValues[i]) || !sameBits(a.vValues[i], b.vValues[i])) {
            return false;
        }
    }
    return true;
}

void checkFrame(const CacheFrame& frame)
{
    if (frame.uvIds.size() != frame.polygonConnects.size() || frame.vValues.size() != frame.uValues.size()) {
        fail("arrays of a pair differ in length");
    }
    std::size_t corners = 0;
    for (std::int32_t count : frame.polygonCounts) {
        if (count < 3)
            fail("a polygon of fewer than three corners");
        corners += static_cast<std::size_t>(count);
    }
    if (corners != frame.polygonConnects.size())
        fail("polygon counts do not add up to the corners");
    for (std::size_t i = 0; i < frame.polygonConnects.size(); ++i) {
        const std::int32_t vertex = frame.polygonConnects[i];
        const std::int32_t uv = frame.uvIds[i];
        if (vertex < 0 || static_cast<std::size_t>(vertex) >= frame.points.size())
            fail("a vertex id names no point");
        if (uv < -1 || (uv >= 0 && static_cast<std::size_t>(uv) >= frame.uValues.size()))
            fail("a UV id names no UV");
    }
    for (const meshcache::CachePoint& p : frame.points) {
        if (p.w != 1.0)
            fail("a point without w = 1");
    }
}

// Reads `text` from memory and from a stream and checks that both agree;
// `fromMemory` gets the frame read from memory.
objreader::ObjResult readBothWays(const std::uint8_t* data, std::size_t size, CacheFrame& fromMemory)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const objreader::ObjResult memoryResult = objreader::readObj(text, fromMemory);

    CacheFrame fromStream;
    std::FILE* stream = memoryStream(data, size);
    const objreader::ObjResult streamResult = objreader::readObj(stream, fromStream);
    std::fclose(stream);

    if (memoryResult.error != streamResult.error || memoryResult.line != streamResult.line ||
        memoryResult.reason != streamResult.reason) {
        fail("memory and stream give different results");
    }
    if (!memoryResult.ok()) {
        if (memoryResult.line == 0 || memoryResult.reason.empty())
            fail("an error without its line or reason");
        return memoryResult;
    }
    if (memoryResult.line != 0 || !memoryResult.reason.empty())
        fail("success with an error's line or reason");
    if (!sameFrames(fromMemory, fromStream))
        fail("memory and stream give different frames");
    if (memoryResult.warnings.size() != streamResult.warnings.size() ||
        memoryResult.lineStatements != streamResult.lineStatements ||
        memoryResult.pointStatements != streamResult.pointStatements)
        fail("memory and stream tell different things left out");
    checkFrame(fromMemory);
    return memoryResult;
}

// Read in pieces on three threads, as large files are (the pieces run one
// after the other here): a text one thread reads whole, without a warning,
// is read so to the same frame; one it refuses is left to it.
void readInPieces(const std::uint8_t* data, std::size_t size, const objreader::ObjResult& whole,
                  const CacheFrame& wholeFrame)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CacheFrame pieces;
    const bool piecesOk = objreader::detail::readInPieces(text, 3, pieces, nullptr);
    const bool wholeOk = whole.ok() && whole.warnings.empty();
    if (piecesOk != wholeOk)
        fail(wholeOk ? "pieces refuse what one thread reads" : "pieces read what one thread refuses");
    if (piecesOk && !sameFrames(wholeFrame, pieces))
        fail("pieces and one thread give different frames");
}

// The common statement forms are read by a fast path of their own: the
// general reading, which knows every rule, must come to the same.
void readGenerally(const std::uint8_t* data, std::size_t size, const objreader::ObjResult& usual,
                   const CacheFrame& usualFrame)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CacheFrame frame;
    objreader::detail::readerTestSettings().generalReadingOnly = true;
    const objreader::ObjResult general = objreader::readObj(text, frame);
    objreader::detail::readerTestSettings().generalReadingOnly = false;
    if (general.error != usual.error || general.line != usual.line || general.reason != usual.reason)
        fail("the general reading and the fast path give different results");
    if (general.ok() && !sameFrames(frame, usualFrame))
        fail("the general reading and the fast path give different frames");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    objreader::detail::readerTestSettings().piecesInline = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The stream is read in small blocks, so that inputs of a few bytes
    // put the block's end anywhere in them, also inside a line longer than
    // a block. Which block size follows from the input's bytes, so a crash
    // replays.
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    objreader::detail::readerTestSettings().streamBlockBytes = 4 + hash % 125;
    CacheFrame whole;
    const objreader::ObjResult result = readBothWays(data, size, whole);
    readGenerally(data, size, result, whole);
    readInPieces(data, size, result, whole);
    return 0;
}
