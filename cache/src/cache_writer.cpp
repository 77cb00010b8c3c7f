// Writes one file front to back. Records are encoded little-endian into a
// scratch block of bounded size and written a block at a time; polygon counts
// go straight from the caller's array where the machine is little-endian.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "meshcache/byte_order.h"
#include "meshcache/cache_io.h"

namespace meshcache {
namespace {

// Measured on a 76 MB frame: a whole section per write (up to 32 MB of
// scratch) costs about 1.5x a raw write of the same bytes, 2 MB blocks about
// 1.2x, and blocks of 256 KB or less more again (more, smaller writes).
constexpr std::size_t kScratchBytes = std::size_t{2} << 20;
// writePoints copies the leading bytes of a point straight to the file on little-endian machines,
// which is right only with this member order.
static_assert(offsetof(CachePoint, y) == 8 && offsetof(CachePoint, z) == 16, "x, y, z must be packed in order");
// The header stores each count as a signed 32-bit integer, so this is the largest count a file can
// carry.
constexpr std::size_t kInt32Max = static_cast<std::size_t>(INT32_MAX);

CacheStatus failure(CacheError error, CacheSection section)
{
    return {error, section};
}

// The product is formed in 64 bits. Where size_t has 32, 200,000,000 points of 24 bytes make
// 4,800,000,000, above the limit of 4,294,967,295, and are refused.
bool fitsSizeT(std::size_t count, std::size_t recordBytes)
{
    return static_cast<std::uint64_t>(count) * recordBytes <= static_cast<std::uint64_t>(SIZE_MAX);
}

// The scratch a section needs: its whole size, up to one block.
std::size_t blockBytes(std::size_t count, std::size_t recordBytes)
{
    // Comparing by division avoids a product that might overflow. A block holds 87,381 points of
    // 24 bytes, so 100 points ask for 2,400 bytes and 87,382 ask for the full block.
    return count > kScratchBytes / recordBytes ? kScratchBytes : count * recordBytes;
}

// Passes a frame's bytes to a stream that it neither owns nor closes. reserveScratch must succeed
// before `records` is called; `raw` and `flush` work without it.
class SectionWriter {
public:
    explicit SectionWriter(std::FILE* stream) : stream_(stream) {}

    // Asks for at least one byte, so that a null result means only that memory ran out.
    bool reserveScratch(std::size_t blockBytesNeeded)
    {
        const std::size_t bytes = std::max<std::size_t>(1, blockBytesNeeded);
        scratch_.reset(new (std::nothrow) unsigned char[bytes]);
        return scratch_ != nullptr;
    }

    // An empty section may come with a null pointer, so fwrite is not called for a size of zero.
    CacheStatus raw(const void* bytes, std::size_t size, CacheSection section)
    {
        if (size > 0 && std::fwrite(bytes, 1, size, stream_) != size) {
            return failure(CacheError::WriteFailed, section);
        }
        return {};
    }

    // Encodes `count` records of `recordBytes` each with `encode(i, bytes)`
    // and writes them in scratch-sized blocks.
    template <typename Encode>
    CacheStatus records(std::size_t count, std::size_t recordBytes, CacheSection section, Encode encode)
    {
        // 200,000 points go out as 87,381, 87,381 and 25,238. The scratch must have been reserved
        // with at least blockBytes(count, recordBytes): a short section fills exactly that much, a
        // long one at most a full block.
        const std::size_t perBlock = kScratchBytes / recordBytes;
        for (std::size_t first = 0; first < count; first += perBlock) {
            const std::size_t n = std::min(perBlock, count - first);
            unsigned char* bytes = scratch_.get();
            for (std::size_t i = first; i < first + n; ++i, bytes += recordBytes) {
                encode(i, bytes);
            }
            // A failed write ends the section at this block; blocks written earlier stay in the
            // stream, so the caller is left with a partial file.
            const CacheStatus status = raw(scratch_.get(), n * recordBytes, section);
            if (!status) {
                return status;
            }
        }
        return {};
    }

    // Buffered bytes reach the file (or fail to) here, not at fclose.
    CacheStatus flush(CacheSection lastSection)
    {
        // The error is put down to the last section, though the bytes that failed may have been
        // buffered from an earlier one.
        return std::fflush(stream_) == 0 ? CacheStatus{} : failure(CacheError::WriteFailed, lastSection);
    }

private:
    std::FILE* stream_;
    std::unique_ptr<unsigned char[]> scratch_;
};

// The four counts have the same type, so swapping two arguments would compile and give a wrong
// header. The order is the one decodeHeader reads. The casts keep the values because callers first
// check counts against kInt32Max.
CacheStatus writeHeader(SectionWriter& writer, std::size_t polygons, std::size_t points, std::size_t faceVertices,
                        std::size_t uvs)
{
    unsigned char bytes[kHeaderBytes];
    storeLeInt32(bytes, static_cast<std::int32_t>(polygons));
    storeLeInt32(bytes + 4, static_cast<std::int32_t>(points));
    storeLeInt32(bytes + 8, static_cast<std::int32_t>(faceVertices));
    storeLeInt32(bytes + 12, static_cast<std::int32_t>(uvs));
    return writer.raw(bytes, sizeof bytes, CacheSection::Header);
}

CacheStatus writePoints(SectionWriter& writer, const CachePoint* points, std::size_t count)
{
    if (kLittleEndianHost) {
        // x, y and z lie in the file exactly as in memory: one copy each.
        return writer.records(count, kPointBytes, CacheSection::Points, [points](std::size_t i, unsigned char* bytes) {
            // Copies x, y and z only; the fourth component is left out of the file, and readPoints
            // puts 1.0 in its place.
            std::memcpy(bytes, &points[i], kPointBytes);
        });
    }
    return writer.records(count, kPointBytes, CacheSection::Points, [points](std::size_t i, unsigned char* bytes) {
        storeLeFloat64(bytes, points[i].x);
        storeLeFloat64(bytes + 8, points[i].y);
        storeLeFloat64(bytes + 16, points[i].z);
    });
}

// Counts that the header cannot carry, and arrays missing behind a count.
CacheStatus checkView(const CacheFrameView& frame)
{
    struct Array {
        CacheSection section;
        std::size_t count;
        std::size_t recordBytes;
        bool present;
    };
    // Listed in file order, so with several faults the earliest section is reported. Sections with
    // interleaved records need both of their arrays.
    const Array arrays[] = {
        {CacheSection::PolygonCounts, frame.polygonCount, kPolygonCountBytes, frame.polygonCounts != nullptr},
        {CacheSection::FaceVertices, frame.faceVertexCount, kFaceVertexBytes,
         frame.polygonConnects != nullptr && frame.uvIds != nullptr},
        {CacheSection::Points, frame.pointCount, kPointBytes, frame.points != nullptr},
        {CacheSection::Uvs, frame.uvCount, kUvBytes, frame.uValues != nullptr && frame.vValues != nullptr},
    };
    for (const Array& array : arrays) {
        // The test against kInt32Max comes first and bounds the count, so the 64-bit product in
        // fitsSizeT cannot wrap.
        if (array.count > kInt32Max || !fitsSizeT(array.count, array.recordBytes) ||
            (array.count > 0 && !array.present)) {
            return failure(CacheError::InvalidFrame, array.section);
        }
    }
    return {};
}

}  // namespace

// The view is checked and the scratch reserved before the first byte is written, so InvalidFrame
// and OutOfMemory leave the stream as it was. Only WriteFailed can leave part of a frame behind.
CacheStatus writeCacheFrame(std::FILE* stream, const CacheFrameView& frame)
{
    if (!stream) {
        return failure(CacheError::WriteFailed, CacheSection::Header);
    }
    CacheStatus status = checkView(frame);
    if (!status) {
        return status;
    }
    SectionWriter writer(stream);
    // One scratch block serves all sections in turn, so it is sized for the one that needs most.
    const std::size_t largest = std::max(
        {blockBytes(frame.polygonCount, kPolygonCountBytes), blockBytes(frame.faceVertexCount, kFaceVertexBytes),
         blockBytes(frame.pointCount, kPointBytes), blockBytes(frame.uvCount, kUvBytes)});
    if (!writer.reserveScratch(largest)) {
        // No single section is to blame, as the block is shared.
        return failure(CacheError::OutOfMemory, CacheSection::None);
    }
    status = writeHeader(writer, frame.polygonCount, frame.pointCount, frame.faceVertexCount, frame.uvCount);
    if (!status) {
        return status;
    }

    const std::int32_t* const counts = frame.polygonCounts;
    if (kLittleEndianHost) {
        status = writer.raw(counts, frame.polygonCount * kPolygonCountBytes, CacheSection::PolygonCounts);
    } else {
        status = writer.records(frame.polygonCount, kPolygonCountBytes, CacheSection::PolygonCounts,
                                [counts](std::size_t i, unsigned char* bytes) { storeLeInt32(bytes, counts[i]); });
    }
    if (!status) {
        return status;
    }

    const std::int32_t* const vertexIds = frame.polygonConnects;
    const std::int32_t* const uvIds = frame.uvIds;
    status = writer.records(frame.faceVertexCount, kFaceVertexBytes, CacheSection::FaceVertices,
                            [vertexIds, uvIds](std::size_t i, unsigned char* bytes) {
                                // One 8-byte store per record: twice as fast as two 4-byte ones.
                                const std::uint64_t record =
                                    static_cast<std::uint64_t>(static_cast<std::uint32_t>(vertexIds[i])) |
                                    (static_cast<std::uint64_t>(static_cast<std::uint32_t>(uvIds[i])) << 32);
                                // The vertex id takes the low half, so it comes first in the file:
                                // ids 1 and 2 give bytes 01 00 00 00 02 00 00 00. Going through
                                // uint32_t keeps a negative vertex id from spreading its sign bits
                                // over the UV id.
                                storeLe64(bytes, record);
                            });
    if (!status) {
        return status;
    }

    status = writePoints(writer, frame.points, frame.pointCount);
    if (!status) {
        return status;
    }

    const float* const uValues = frame.uValues;
    const float* const vValues = frame.vValues;
    status = writer.records(frame.uvCount, kUvBytes, CacheSection::Uvs,
                            [uValues, vValues](std::size_t i, unsigned char* bytes) {
                                // Widening a float to double is exact, so readUvs gets the same
                                // number back when it narrows it.
                                storeLeFloat64(bytes, static_cast<double>(uValues[i]));
                                storeLeFloat64(bytes + 8, static_cast<double>(vValues[i]));
                            });
    if (!status) {
        return status;
    }
    return writer.flush(CacheSection::Uvs);
}

// The view has one count for each pair of arrays, so a shorter second array would be read past its
// end. A frame with 8 polygonConnects and 6 uvIds is refused; extra entries in the second array
// are not an error.
CacheStatus writeCacheFrame(std::FILE* stream, const CacheFrame& frame)
{
    if (frame.uvIds.size() < frame.polygonConnects.size()) {
        return failure(CacheError::InvalidFrame, CacheSection::FaceVertices);
    }
    if (frame.vValues.size() < frame.uValues.size()) {
        return failure(CacheError::InvalidFrame, CacheSection::Uvs);
    }
    return writeCacheFrame(stream, viewOf(frame));
}

// Writes control points in the same format as a mesh, behind a minimal topology. The section order
// is unchanged, so readCachePoints can skip to the points as usual.
CacheStatus writeNurbsCacheFrame(std::FILE* stream, const CachePoint* cvs, std::size_t count)
{
    if (!stream) {
        return failure(CacheError::WriteFailed, CacheSection::Header);
    }
    if (count > kInt32Max || (count > 0 && cvs == nullptr)) {
        return failure(CacheError::InvalidFrame, CacheSection::Points);
    }
    SectionWriter writer(stream);
    if (!writer.reserveScratch(blockBytes(count, kPointBytes))) {
        return failure(CacheError::OutOfMemory, CacheSection::None);
    }
    // The header announces one UV record, but none is written: the file ends after the points. Ten
    // points make 16 + 4 + 8 + 240 = 268 bytes.
    CacheStatus status = writeHeader(writer, 1, count, 1, 1);
    if (!status) {
        return status;
    }
    // One polygon of no vertices and one face vertex (0, 0): only the points mean anything.
    const unsigned char topology[kPolygonCountBytes + kFaceVertexBytes] = {};
    status = writer.raw(topology, kPolygonCountBytes, CacheSection::PolygonCounts);
    if (!status) {
        return status;
    }
    status = writer.raw(topology + kPolygonCountBytes, kFaceVertexBytes, CacheSection::FaceVertices);
    if (!status) {
        return status;
    }
    status = writePoints(writer, cvs, count);
    if (!status) {
        return status;
    }
    // The points are the last section written here, so a failed flush is reported against them.
    return writer.flush(CacheSection::Points);
}

// An empty vector is valid even if data() returns null, since the pointer is tested only for a
// count above zero.
CacheStatus writeNurbsCacheFrame(std::FILE* stream, const std::vector<CachePoint>& cvs)
{
    return writeNurbsCacheFrame(stream, cvs.data(), cvs.size());
}

}  // namespace meshcache
