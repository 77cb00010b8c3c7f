// Reads one file front to back into a sink: header, then the sections the
// caller wants, each checked against what the stream holds before the sink
// is sized. Points and polygon counts land in the sink's own arrays; the
// interleaved sections go through a scratch block of bounded size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "meshcache/byte_order.h"
#include "byte_source.h"
#include "frame_layout.h"
#include "frame_reading.h"
#include "stream_extent.h"
#include "meshcache/cache_io.h"

namespace meshcache {
namespace {

using detail::ByteSource;
using detail::FrameLayout;

// readUvs casts each stored double to float, so a value between two floats lands on the nearer one
// under the default rounding mode. A UV that began as a float and was widened on writing comes
// back unchanged.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "UV narrowing relies on IEEE 754 rounding to nearest");

// Bounded so that the scratch of the interleaved sections stays small; on a
// 76 MB frame reading whole sections instead measured no faster.
constexpr std::size_t kScratchBytes = std::size_t{1} << 20;

CacheStatus failure(CacheError error, CacheSection section)
{
    return {error, section};
}

// Returns null only when memory runs out, since an empty section still gets one byte. 100 face
// vertices need 800 bytes and get exactly that; 1,000,000 need 8,000,000 and get the
// 1,048,576-byte cap, so the caller has to loop.
std::unique_ptr<unsigned char[]> scratchFor(std::uint64_t sectionBytes)
{
    // The minimum is taken in 64 bits, before the cast, so a large section cannot lose its high
    // bits where size_t has 32.
    const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(sectionBytes, kScratchBytes));
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[bytes == 0 ? 1 : bytes]);
}

// The header's order is not the order of the sections: vertices come second here, but the points
// follow the face vertices in the file. Nothing is checked, so a negative count passes through as
// it stands.
CacheHeader decodeHeader(const unsigned char* bytes)
{
    CacheHeader header;
    header.polygonCount = loadLeInt32(bytes);
    header.vertexCount = loadLeInt32(bytes + 4);
    header.faceVertexCount = loadLeInt32(bytes + 8);
    header.uvCount = loadLeInt32(bytes + 12);
    return header;
}

// Leaves the stream at the first byte after the header, where the layout's offsets start. On
// failure `header` keeps its earlier value.
CacheStatus readHeader(std::FILE* stream, CacheHeader& header)
{
    unsigned char bytes[kHeaderBytes];
    if (std::fread(bytes, 1, sizeof bytes, stream) != sizeof bytes) {
        return failure(std::ferror(stream) || !std::feof(stream) ? CacheError::ReadFailed : CacheError::Truncated,
                       CacheSection::Header);
    }
    header = decodeHeader(bytes);
    return {};
}

// Everything a read needs once the header is known: where the bytes come
// from, and the memory that backs them when the stream is a pipe.
struct FrameInput {
    CacheHeader header;
    FrameLayout layout;
    // Set by checkHeld. When false, readWholeFrame leaves the UVs out and calls uvsAbsent()
    // instead.
    bool uvsHeld = false;
    // `source` points into this buffer when the input was drained, so the vector must not grow
    // afterwards, and a copy of the struct would still read from the original's buffer.
    std::vector<unsigned char> drained;
    // A placeholder until openInput assigns the real source. With neither stream nor data, a read
    // of one or more bytes gives Truncated.
    ByteSource source{static_cast<std::FILE*>(nullptr)};
};

// Takes the header, lays out the sections up to `last`, then finds out how many bytes there are.
// This all comes before the sink is sized, so a count in the header cannot cause a large
// allocation in the sink by itself.
CacheStatus openInput(std::FILE* stream, CacheSection last, FrameInput& input, bool& headerRead)
{
    if (!stream) {
        return failure(CacheError::ReadFailed, CacheSection::Header);
    }
    CacheStatus status = readHeader(stream, input.header);
    if (!status) {
        return status;
    }
    // Set before the layout is checked, so that a caller asking for a report still gets the header
    // of a file that fails later.
    headerRead = true;
    status = detail::layoutOf(input.header, last, input.layout);
    if (!status) {
        return status;
    }
    std::uint64_t available = 0;
    // A regular file can tell how much is left without being read, so it is read directly. Other
    // streams have to be drained first to learn the same thing.
    if (detail::regularFileBytesLeft(stream, available)) {
        input.source = ByteSource(stream);
    } else {
        // Nothing past the last wanted section is drained. With 2 polygons, 8 face vertices and 6
        // points, a points-only read wants 8 + 64 + 144 = 216 bytes.
        const std::uint64_t wanted = input.layout.extent(last).end;
        const CacheError error = detail::drainStream(stream, wanted, input.drained);
        if (error != CacheError::None) {
            // The bytes drained so far tell which section the failure belongs to.
            return failure(error, input.layout.sectionAt(input.drained.size()));
        }
        // An early end of the stream is no error to drainStream; the shortfall shows up here as a
        // smaller `available`, which checkHeld then judges.
        available = input.drained.size();
        input.source = ByteSource(input.drained.data(), input.drained.size());
    }
    return detail::checkHeld(input.layout, last, available, input.uvsHeld);
}

// The same steps for a caller's buffer, which is borrowed and not copied: it must stay alive and
// unchanged until the read is over.
CacheStatus openInput(const unsigned char* data, std::size_t size, CacheSection last, FrameInput& input,
                      bool& headerRead)
{
    CacheStatus status = readCacheHeader(data, size, input.header);
    if (!status) {
        return status;
    }
    headerRead = true;
    status = detail::layoutOf(input.header, last, input.layout);
    if (!status) {
        return status;
    }
    // readCacheHeader has already refused a size below kHeaderBytes, so this subtraction cannot
    // wrap around.
    input.source = ByteSource(data + kHeaderBytes, size - kHeaderBytes);
    return detail::checkHeld(input.layout, last, size - kHeaderBytes, input.uvsHeld);
}

// Expects a positive count, which the caller checks; a negative one would turn into a huge size in
// the cast.
CacheStatus readPolygonCounts(ByteSource& source, std::int32_t count, std::int32_t* destination)
{
    const std::size_t n = static_cast<std::size_t>(count);
    const CacheError error = source.read(destination, n * kPolygonCountBytes);
    if (error != CacheError::None) {
        return failure(error, CacheSection::PolygonCounts);
    }
    // The file's bytes already lie in the destination. Each value is decoded from its own four
    // bytes and stored back over them, so the conversion needs no second buffer.
    if (!kLittleEndianHost) {
        unsigned char* bytes = reinterpret_cast<unsigned char*>(destination);
        for (std::size_t i = 0; i < n; ++i) {
            destination[i] = loadLeInt32(bytes + i * kPolygonCountBytes);
        }
    }
    return {};
}

// Splits records of two integers, vertex id then UV id, into two parallel arrays. On failure the
// arrays keep the records of the blocks read before it.
CacheStatus readFaceVertices(ByteSource& source, std::int32_t count, std::int32_t* vertexIds, std::int32_t* uvIds)
{
    const std::size_t n = static_cast<std::size_t>(count);
    const std::unique_ptr<unsigned char[]> scratch = scratchFor(static_cast<std::uint64_t>(n) * kFaceVertexBytes);
    if (!scratch) {
        return failure(CacheError::OutOfMemory, CacheSection::FaceVertices);
    }
    // One block holds 131,072 records, so 300,000 are read as 131,072, 131,072 and 37,856. With
    // fewer records than one block the scratch is smaller, but then the only step is `n` records,
    // which is what it was sized for.
    const std::size_t recordsPerStep = kScratchBytes / kFaceVertexBytes;
    for (std::size_t first = 0; first < n; first += recordsPerStep) {
        const std::size_t records = std::min(recordsPerStep, n - first);
        const CacheError error = source.read(scratch.get(), records * kFaceVertexBytes);
        if (error != CacheError::None) {
            return failure(error, CacheSection::FaceVertices);
        }
        const unsigned char* record = scratch.get();
        for (std::size_t i = first; i < first + records; ++i, record += kFaceVertexBytes) {
            vertexIds[i] = loadLeInt32(record);
            uvIds[i] = loadLeInt32(record + 4);
        }
    }
    return {};
}

CacheStatus readPoints(ByteSource& source, std::int32_t count, CachePoint* destination)
{
    // The 24-byte records are read into the tail of the 32-byte destination
    // and spread out front to back. Record i starts at 8n + 24i, at or past
    // the end of point i - 1, so no record is overwritten before it is read.
    const std::size_t n = static_cast<std::size_t>(count);
    // With three points the tail starts at byte 24 of 96 and the records at 24, 48 and 72. Point 0
    // fills bytes 0 to 31 and point 1 bytes 32 to 63, so record 2 is still whole when its turn
    // comes.
    unsigned char* const tail = reinterpret_cast<unsigned char*>(destination) + n * (sizeof(CachePoint) - kPointBytes);
    const CacheError error = source.read(tail, n * kPointBytes);
    if (error != CacheError::None) {
        return failure(error, CacheSection::Points);
    }
    const unsigned char* record = tail;
    for (std::size_t i = 0; i < n; ++i, record += kPointBytes) {
        // All three values are loaded before the point is stored, because near the end a point
        // overlaps its own record: of three, the last is read from bytes 72 to 95 and written to
        // 64 to 95.
        const double x = loadLeFloat64(record);
        const double y = loadLeFloat64(record + 8);
        const double z = loadLeFloat64(record + 16);
        // The fourth component is not in the file and is always 1.0.
        destination[i] = CachePoint{x, y, z, 1.0};
    }
    return {};
}

// Each record is a u and a v stored as doubles; they are narrowed to float and split into two
// arrays, in blocks of 65,536 records.
CacheStatus readUvs(ByteSource& source, std::int32_t count, float* uValues, float* vValues)
{
    const std::size_t n = static_cast<std::size_t>(count);
    const std::unique_ptr<unsigned char[]> scratch = scratchFor(static_cast<std::uint64_t>(n) * kUvBytes);
    if (!scratch) {
        return failure(CacheError::OutOfMemory, CacheSection::Uvs);
    }
    const std::size_t recordsPerStep = kScratchBytes / kUvBytes;
    for (std::size_t first = 0; first < n; first += recordsPerStep) {
        const std::size_t records = std::min(recordsPerStep, n - first);
        const CacheError error = source.read(scratch.get(), records * kUvBytes);
        if (error != CacheError::None) {
            return failure(error, CacheSection::Uvs);
        }
        const unsigned char* record = scratch.get();
        for (std::size_t i = first; i < first + records; ++i, record += kUvBytes) {
            uValues[i] = static_cast<float>(loadLeFloat64(record));
            vValues[i] = static_cast<float>(loadLeFloat64(record + 8));
        }
    }
    return {};
}

// Moves the source past a section without keeping it. On a stream the bytes are really read, so a
// file that has become shorter is noticed here and blamed on the skipped section.
CacheStatus skipSection(ByteSource& source, const detail::SectionExtent& extent)
{
    if (extent.bytes == 0) {
        return {};
    }
    const std::unique_ptr<unsigned char[]> scratch = scratchFor(extent.bytes);
    if (!scratch) {
        return failure(CacheError::OutOfMemory, extent.section);
    }
    const std::size_t bytes = static_cast<std::size_t>(extent.bytes);
    // The length given for the scratch must match what scratchFor allocated, hence the same
    // minimum.
    const CacheError error = source.skip(bytes, scratch.get(), std::min(bytes, kScratchBytes));
    return error == CacheError::None ? CacheStatus{} : failure(error, extent.section);
}

// A sink that hands out no storage for a section it agreed to hold has
// refused it.
bool lacks(const void* destination, std::int32_t count)
{
    return count > 0 && destination == nullptr;
}

// The sections of a whole frame, once the input is open and checked.
CacheStatus readWholeFrame(FrameInput& input, CacheFrameSink& sink)
{
    CacheStatus status;
    CacheHeader held = input.header;
    if (!input.uvsHeld) {
        held.uvCount = 0;  // announced but not in the file: nothing to size by
    }
    // The sink is sized once, before any of its arrays is asked for, and with counts that
    // checkHeld has compared with the input.
    if (!sink.size(held)) {
        return failure(CacheError::Refused, CacheSection::Header);
    }

    // From here the sections must be read in file order, because the source only moves forward. A
    // section with a count of zero takes no bytes, so leaving out its read keeps the position
    // right.
    std::int32_t* const polygonCounts = sink.polygonCounts();
    if (lacks(polygonCounts, held.polygonCount)) {
        return failure(CacheError::Refused, CacheSection::PolygonCounts);
    }
    if (held.polygonCount > 0) {
        status = readPolygonCounts(input.source, held.polygonCount, polygonCounts);
        if (!status) {
            return status;
        }
    }

    // The two ids share a record, so both arrays are needed before the section can be read at all.
    std::int32_t* const vertexIds = sink.polygonConnects();
    std::int32_t* const uvIds = sink.uvIds();
    if (lacks(vertexIds, held.faceVertexCount) || lacks(uvIds, held.faceVertexCount)) {
        return failure(CacheError::Refused, CacheSection::FaceVertices);
    }
    if (held.faceVertexCount > 0) {
        status = readFaceVertices(input.source, held.faceVertexCount, vertexIds, uvIds);
        if (!status) {
            return status;
        }
    }

    CachePoint* const points = sink.points();
    if (lacks(points, held.vertexCount)) {
        return failure(CacheError::Refused, CacheSection::Points);
    }
    if (held.vertexCount > 0) {
        status = readPoints(input.source, held.vertexCount, points);
        if (!status) {
            return status;
        }
    }

    // Missing UVs do not fail the read: the sink is told, its UV arrays are not asked for, and the
    // status is success.
    if (!input.uvsHeld) {
        sink.uvsAbsent();
        return {};
    }
    float* const uValues = sink.uValues();
    float* const vValues = sink.vValues();
    if (lacks(uValues, held.uvCount) || lacks(vValues, held.uvCount)) {
        return failure(CacheError::Refused, CacheSection::Uvs);
    }
    if (held.uvCount > 0) {
        return readUvs(input.source, held.uvCount, uValues, vValues);
    }
    return {};
}

// Sizes the sink by the vertex count alone, then passes over the two sections that lie before the
// points.
CacheStatus readPointsOnly(FrameInput& input, CacheFrameSink& sink)
{
    CacheStatus status;
    CacheHeader held;
    held.vertexCount = input.header.vertexCount;
    if (!sink.size(held)) {
        return failure(CacheError::Refused, CacheSection::Header);
    }
    // Asked for before the skipping, so that a refusal costs no reading.
    CachePoint* const points = sink.points();
    if (lacks(points, held.vertexCount)) {
        return failure(CacheError::Refused, CacheSection::Points);
    }
    status = skipSection(input.source, input.layout.extent(CacheSection::PolygonCounts));
    if (!status) {
        return status;
    }
    status = skipSection(input.source, input.layout.extent(CacheSection::FaceVertices));
    if (!status) {
        return status;
    }
    if (held.vertexCount > 0) {
        return readPoints(input.source, held.vertexCount, points);
    }
    return {};
}

// Opens the input, reports the file's own header to `report` once read, and
// reads what `last` asks for.
template <typename... Input>
CacheStatus readFrom(CacheSection last, CacheFrameSink& sink, detail::HeaderReport* report, const Input&... from)
{
    // The number of arguments in `from` picks the openInput overload: one for a stream, two for a
    // buffer and its size. `input` lives here for the whole read, since its source may point into
    // its own buffer.
    FrameInput input;
    bool headerRead = false;
    CacheStatus status = openInput(from..., last, input, headerRead);
    // Filled in before the status is looked at, so a failed read reports too; the header means
    // something only when headerRead is true.
    if (report) {
        report->headerRead = headerRead;
        report->header = input.header;
    }
    if (!status) {
        return status;
    }
    return last == CacheSection::Uvs ? readWholeFrame(input, sink) : readPointsOnly(input, sink);
}

}  // namespace

// Needs only the header's bytes and ignores what follows. A shorter buffer leaves `header`
// untouched.
CacheStatus readCacheHeader(const unsigned char* data, std::size_t size, CacheHeader& header)
{
    if (size < kHeaderBytes) {
        return failure(CacheError::Truncated, CacheSection::Header);
    }
    header = decodeHeader(data);
    return {};
}

// Consumes the header, so a frame read on the same stream afterwards would start in the wrong
// place unless the caller seeks back.
CacheStatus readCacheHeader(std::FILE* stream, CacheHeader& header)
{
    if (!stream) {
        return failure(CacheError::ReadFailed, CacheSection::Header);
    }
    return readHeader(stream, header);
}

namespace detail {

// Like readCacheFrame on a stream, but also fills `report` when it is not null.
CacheStatus readFrame(std::FILE* stream, CacheFrameSink& sink, HeaderReport* report)
{
    return readFrom(CacheSection::Uvs, sink, report, stream);
}

CacheStatus readPoints(std::FILE* stream, CacheFrameSink& sink, HeaderReport* report)
{
    return readFrom(CacheSection::Points, sink, report, stream);
}

}  // namespace detail

CacheStatus readCacheFrame(std::FILE* stream, CacheFrameSink& sink)
{
    return readFrom(CacheSection::Uvs, sink, nullptr, stream);
}

// `data` must begin at the frame's header; bytes after the last section are not read.
CacheStatus readCacheFrame(const unsigned char* data, std::size_t size, CacheFrameSink& sink)
{
    return readFrom(CacheSection::Uvs, sink, nullptr, data, size);
}

// A pipe is drained only to the end of the points, so any UV bytes stay unread in it.
CacheStatus readCachePoints(std::FILE* stream, CacheFrameSink& sink)
{
    return readFrom(CacheSection::Points, sink, nullptr, stream);
}

CacheStatus readCachePoints(const unsigned char* data, std::size_t size, CacheFrameSink& sink)
{
    return readFrom(CacheSection::Points, sink, nullptr, data, size);
}

}  // namespace meshcache
