/*
 * Turns the four counts of a header into byte ranges and judges from them what a file can hold.
 * layoutOf fills a FrameLayout with running end offsets, and checkHeld compares these with the
 * bytes at hand, so a layout has to come out of a successful layoutOf first. expectedFileSize and
 * variantOf need only the header and, unlike the layout, count the header's own bytes too.
 */
#include "frame_layout.h"

#include <cstddef>
#include <cstdint>

#include "meshcache/cache_io.h"

namespace meshcache {
namespace detail {
namespace {

constexpr std::uint64_t kSizeMax = static_cast<std::uint64_t>(SIZE_MAX);

// None and Header share index 3 with the UVs, so passing either as the last section means all
// four.
int indexOf(CacheSection section)
{
    switch (section) {
        case CacheSection::PolygonCounts:
            return 0;
        case CacheSection::FaceVertices:
            return 1;
        case CacheSection::Points:
            return 2;
        case CacheSection::Uvs:
            return 3;
        case CacheSection::None:
        case CacheSection::Header:
            break;
    }
    return 3;
}

}  // namespace

const SectionExtent& FrameLayout::extent(CacheSection section) const
{
    return sections[indexOf(section)];
}

// The ends never decrease, so the first one beyond the offset marks its section, and empty
// sections are passed over. With ends 4, 4, 28 and 28, offset 4 lies in the third section. An
// offset past the last end is put down to the UVs.
CacheSection FrameLayout::sectionAt(std::uint64_t offset) const
{
    for (const SectionExtent& extent : sections) {
        if (offset < extent.end) {
            return extent.section;
        }
    }
    return CacheSection::Uvs;
}

CacheStatus layoutOf(const CacheHeader& header, CacheSection last, FrameLayout& layout)
{
    struct Field {
        CacheSection section;
        std::int32_t count;
        std::size_t recordBytes;
    };
    const Field fields[4] = {
        {CacheSection::PolygonCounts, header.polygonCount, kPolygonCountBytes},
        {CacheSection::FaceVertices, header.faceVertexCount, kFaceVertexBytes},
        {CacheSection::Points, header.vertexCount, kPointBytes},
        {CacheSection::Uvs, header.uvCount, kUvBytes},
    };
    // All four counts are tested, even those past the last section wanted, because the casts to
    // unsigned below rely on it.
    for (const Field& field : fields) {
        if (field.count < 0) {
            return {CacheError::NegativeCount, field.section};
        }
    }
    // A count is at most 2^31 - 1 and a record at most 24 bytes, so every sum
    // below stays far inside 64 bits; only size_t (32 bits on some targets)
    // can be too small.
    std::uint64_t end = 0;
    const int lastIndex = indexOf(last);
    for (int i = 0; i < 4; ++i) {
        const Field& field = fields[i];
        const std::uint64_t count = static_cast<std::uint64_t>(field.count);
        const std::uint64_t bytes = count * field.recordBytes;
        end += bytes;
        layout.sections[i] = {field.section, field.count, bytes, end};
        // Later sections still get their extents; only the size limits are not applied to them.
        if (i > lastIndex) {
            continue;
        }
        if (end > kSizeMax) {
            return {CacheError::SizeOverflow, field.section};
        }
        // A point in memory can take more room than its record in the file, so the destination is
        // measured separately.
        if (field.section == CacheSection::Points && count * sizeof(CachePoint) > kSizeMax) {
            return {CacheError::SizeOverflow, field.section};
        }
    }
    return {};
}

CacheStatus checkHeld(const FrameLayout& layout, CacheSection last, std::uint64_t available, bool& uvsHeld)
{
    uvsHeld = false;
    const int lastIndex = indexOf(last);
    for (int i = 0; i <= lastIndex; ++i) {
        const SectionExtent& extent = layout.sections[i];
        if (extent.end <= available) {
            continue;
        }
        const std::uint64_t begin = extent.end - extent.bytes;
        // If the UVs take 16 bytes and end at 100, they begin at 84: 84 bytes are whole without
        // UVs, while 90 are truncated.
        if (extent.section == CacheSection::Uvs && available == begin) {
            return {};  // the NURBS variant: whole without its UV section
        }
        return {CacheError::Truncated, extent.section};
    }
    // A reading that stops at the points reports no UVs, even if the file has them.
    uvsHeld = lastIndex >= indexOf(CacheSection::Uvs);
    return {};
}

}  // namespace detail

// On a negative count the output is left untouched.
bool expectedFileSize(const CacheHeader& header, std::uint64_t& bytes)
{
    if (header.polygonCount < 0 || header.vertexCount < 0 || header.faceVertexCount < 0 || header.uvCount < 0) {
        return false;
    }
    bytes = kHeaderBytes + kPolygonCountBytes * static_cast<std::uint64_t>(header.polygonCount) +
            kFaceVertexBytes * static_cast<std::uint64_t>(header.faceVertexCount) +
            kPointBytes * static_cast<std::uint64_t>(header.vertexCount) +
            kUvBytes * static_cast<std::uint64_t>(header.uvCount);
    return true;
}

// A mesh may have the same three counts of 1, so the header cannot decide alone; the missing UV
// record in the file size does.
CacheVariant variantOf(const CacheHeader& header, std::uint64_t fileBytes)
{
    const bool nurbsHeader =
        header.polygonCount == 1 && header.faceVertexCount == 1 && header.uvCount == 1 && header.vertexCount >= 0;
    if (!nurbsHeader) {
        return CacheVariant::Mesh;
    }
    // The header, one polygon count, one face vertex, the points; no UVs.
    const std::uint64_t nurbsBytes = kHeaderBytes + kPolygonCountBytes + kFaceVertexBytes +
                                     kPointBytes * static_cast<std::uint64_t>(header.vertexCount);
    return fileBytes == nurbsBytes ? CacheVariant::Nurbs : CacheVariant::Mesh;
}

}  // namespace meshcache
