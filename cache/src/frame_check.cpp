#include "meshcache/frame_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "meshcache/byte_order.h"
#include "meshcache/frame_file.h"
#include "meshcache/mesh_rule.h"

namespace meshcache {

namespace {

// Large enough that the system call per block costs nothing, small enough
// to stay in the processor's cache while it is checked.
constexpr std::size_t kBlockBytes = std::size_t{1} << 18;

inline std::uint32_t load32(const unsigned char* bytes)
{
    return loadLe32(bytes);
}

inline std::int32_t loadInt32(const unsigned char* bytes)
{
    return loadLeInt32(bytes);
}

// 1 when finite, else 0: a number, so that a point's three coordinates can
// be tested together without a branch apiece.
inline unsigned finiteAt(const unsigned char* bytes)
{
    // All exponent bits set is an infinity or a NaN; the high word holds them.
    return (load32(bytes + 4) & 0x7FF00000u) != 0x7FF00000u ? 1u : 0u;
}

// The quick passes below look at every element of a block without a branch
// and only say whether the block holds an offender; the block is then gone
// through again, element by element, to name it. Clean blocks, which are
// nearly all of them, cost one pass at memory speed.

// Any polygon size below 3 (negative ones included); adds the sizes up.
bool polygonSizesClean(const unsigned char* data, std::size_t count, std::int64_t& sum)
{
    std::uint32_t small = 0;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t size = loadInt32(data + kPolygonCountBytes * i);
        total += size;
        small |= static_cast<std::uint32_t>(size < kFewestCorners);
    }
    sum += total;
    return small == 0;
}

// Vertex ids below `points`; UV ids below `uvs` or -1 (0xFFFFFFFF, which
// the + 1 turns into 0), unless the file has no UVs.
bool faceVerticesClean(const unsigned char* data, std::size_t count, std::uint32_t points, std::uint32_t uvs)
{
    std::uint32_t bad = 0;
    if (uvs == 0) {
        for (std::size_t i = 0; i < count; ++i)
            bad |= static_cast<std::uint32_t>(load32(data + kFaceVertexBytes * i) >= points);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            bad |= static_cast<std::uint32_t>(load32(data + kFaceVertexBytes * i) >= points) |
                   static_cast<std::uint32_t>(load32(data + kFaceVertexBytes * i + 4) + 1u > uvs);
        }
    }
    return bad == 0;
}

// No float64 among `count` with all exponent bits set (an infinity or a
// NaN). The high words hold the exponents: with those bits inverted and
// masked, a non-finite value leaves 0, whose - 1 sets the top bit.
bool allFinite(const unsigned char* data, std::size_t count)
{
    std::uint32_t bad = 0;
    for (std::size_t i = 0; i < count; ++i)
        bad |= ((~load32(data + 8 * i + 4) & 0x7FF00000u) - 1u) >> 31;
    return bad == 0;
}

std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The first offender of a kind and how many there are, so a badly broken
// file gives one line per check rather than one per element.
struct Offenders {
    std::uint64_t count = 0;
    std::uint64_t first = 0;
    std::int64_t firstValue = 0;
    void add(std::uint64_t index, std::int64_t value)
    {
        if (count++ == 0) {
            first = index;
            firstValue = value;
        }
    }
    std::string more() const { return count > 1 ? ", and " + std::to_string(count - 1) + " more" : std::string(); }
};

// Hands out the file's sections in blocks of whole records.
class SectionReader {
public:
    SectionReader(std::FILE* stream, std::vector<std::string>& errors) : stream_(stream), errors_(errors) {}

    // Calls `block(data, first, count)` for runs of `records` records of
    // `recordBytes` each; false (and the reason given) when the file does
    // not deliver them.
    template <typename Block>
    bool section(const char* name, std::uint64_t records, std::size_t recordBytes, Block block)
    {
        const std::size_t perBlock = kBlockBytes / recordBytes;
        std::uint64_t done = 0;
        while (done < records) {
            const std::uint64_t left = records - done;
            const std::size_t count = left < perBlock ? static_cast<std::size_t>(left) : perBlock;
            const std::size_t bytes = count * recordBytes;
            if (std::fread(buffer_, 1, bytes, stream_) != bytes) {
                errors_.push_back(std::string(std::ferror(stream_) ? "read error in the " : "the file ended in the ") +
                                  name + " (did it change while it was read?)");
                return false;
            }
            block(static_cast<const unsigned char*>(buffer_), done, count);
            done += count;
        }
        return true;
    }

private:
    std::FILE* stream_;
    std::vector<std::string>& errors_;
    alignas(8) unsigned char buffer_[kBlockBytes];
};

void checkCounts(const CacheHeader& header, std::vector<std::string>& errors)
{
    const struct {
        const char* name;
        std::int32_t count;
    } counts[] = {{"polygonCount", header.polygonCount},
                  {"vertexCount", header.vertexCount},
                  {"faceVertexCount", header.faceVertexCount},
                  {"uvCount", header.uvCount}};
    for (const auto& count : counts) {
        if (count.count < 0) {
            errors.push_back(std::string("negative count: ") + count.name + " is " + std::to_string(count.count));
        }
    }
}

// The length the header implies against the file's; false when the
// sections cannot be read as the header announces them.
bool checkLength(const CacheHeader& header, std::uint64_t fileSize, CacheVariant variant,
                 std::vector<std::string>& errors)
{
    std::uint64_t expected = 0;
    if (!expectedFileSize(header, expected))
        return false;
    if (variant == CacheVariant::Nurbs || fileSize == expected)
        return true;
    if (fileSize < expected) {
        errors.push_back("truncated: the header implies " + std::to_string(expected) + " bytes, the file holds " +
                         std::to_string(fileSize));
        return false;
    }
    errors.push_back(std::to_string(fileSize - expected) + " bytes beyond the " + std::to_string(expected) +
                     " bytes the header implies");
    return true;
}

std::string countsAgainst(const char* what, std::int32_t mine, std::int32_t theirs)
{
    return std::to_string(mine) + " " + what + " against " + std::to_string(theirs);
}

// The counts of a frame against the reference's; empty when they agree.
std::string countDifference(const CacheHeader& mine, const CacheHeader& theirs)
{
    if (mine.vertexCount != theirs.vertexCount)
        return countsAgainst("points", mine.vertexCount, theirs.vertexCount);
    if (mine.polygonCount != theirs.polygonCount) {
        return countsAgainst("polygons", mine.polygonCount, theirs.polygonCount);
    }
    if (mine.faceVertexCount != theirs.faceVertexCount) {
        return countsAgainst("face vertices", mine.faceVertexCount, theirs.faceVertexCount);
    }
    return std::string();
}

}  // namespace

FrameCheck checkFrameFile(const std::string& path, TopologyReference& reference, bool keep)
{
    FrameCheck check;
    check.path = path;
    FileOpenResult opened;
    std::FILE* stream = openFrameFile(path, opened);
    if (stream == nullptr) {
        check.errors.push_back(opened.error == FileOpenError::NotRegularFile
                                   ? std::string("cannot open: not a regular file")
                                   : "cannot open: " + std::string(std::strerror(opened.systemError)));
        return check;
    }
    check.fileSize = opened.bytes;
    check.opened = true;
    // Blocks go straight from the system into our buffer, not through stdio's.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    if (!readCacheHeader(stream, check.header)) {
        std::fclose(stream);
        check.errors.push_back("truncated: the file holds " + std::to_string(check.fileSize) +
                               " bytes, less than the 16-byte header");
        return check;
    }
    check.headerRead = true;
    const CacheHeader& header = check.header;
    check.variant = variantOf(header, check.fileSize);
    checkCounts(header, check.errors);
    if (!check.errors.empty() || !checkLength(header, check.fileSize, check.variant, check.errors)) {
        std::fclose(stream);
        return check;
    }

    const bool nurbs = check.variant == CacheVariant::Nurbs;
    const bool compare = reference.set;
    const bool store = !compare && keep;
    std::string topologyChange;
    if (compare) {
        topologyChange = countDifference(header, reference.header);
        if (!topologyChange.empty())
            topologyChange += " (" + reference.file + ")";
    }
    const bool compareSections = compare && topologyChange.empty();
    const bool compareUvIds = compareSections && header.uvCount > 0 && reference.header.uvCount > 0;
    std::vector<unsigned char> keptCounts;
    std::vector<unsigned char> keptFaceVertices;
    if (store) {
        keptCounts.reserve(kPolygonCountBytes * static_cast<std::size_t>(header.polygonCount));
        keptFaceVertices.reserve(kFaceVertexBytes * static_cast<std::size_t>(header.faceVertexCount));
    }

    auto reader = std::make_unique<SectionReader>(stream, check.errors);
    std::vector<std::string>& errors = check.errors;
    std::int64_t cornerSum = 0;
    Offenders negativeSizes, smallPolygons, badVertexIds, badUvIds;
    bool nurbsTopologyFixed = true;
    const std::uint32_t pointCount = static_cast<std::uint32_t>(header.vertexCount);
    const std::uint32_t uvCount = static_cast<std::uint32_t>(header.uvCount);

    // Where a block is byte for byte the first frame's, which passed, its
    // checks are known to hold: only the sums of its polygon sizes are
    // needed again, and the reference keeps them per block.
    std::vector<std::int64_t> keptBlockSums;
    std::size_t polygonBlock = 0;
    bool read = reader->section(
        "polygon sizes", static_cast<std::uint64_t>(header.polygonCount), kPolygonCountBytes,
        [&](const unsigned char* data, std::uint64_t first, std::size_t count) {
            const unsigned char* theirs =
                compare ? reference.polygonCounts.data() + kPolygonCountBytes * first : nullptr;
            const std::size_t block = polygonBlock++;
            if (compareSections && topologyChange.empty() && !nurbs && block < reference.polygonBlockSums.size() &&
                std::memcmp(data, theirs, kPolygonCountBytes * count) == 0) {
                cornerSum += reference.polygonBlockSums[block];
                return;
            }
            std::int64_t blockSum = 0;
            if (nurbs || !polygonSizesClean(data, count, blockSum)) {
                blockSum = 0;
                for (std::size_t i = 0; i < count; ++i) {
                    const std::int32_t size = loadInt32(data + kPolygonCountBytes * i);
                    if (size < 0) {
                        negativeSizes.add(first + i, size);
                    } else {
                        blockSum += size;
                        if (size < kFewestCorners)
                            smallPolygons.add(first + i, size);
                    }
                    if (nurbs && size != 0)
                        nurbsTopologyFixed = false;
                }
            }
            cornerSum += blockSum;
            if (compareSections && topologyChange.empty() &&
                std::memcmp(data, theirs, kPolygonCountBytes * count) != 0) {
                std::size_t i = 0;
                while (std::memcmp(data + kPolygonCountBytes * i, theirs + kPolygonCountBytes * i,
                                   kPolygonCountBytes) == 0)
                    ++i;
                topologyChange = "polygon " + std::to_string(first + i) + " has " +
                                 std::to_string(loadInt32(data + kPolygonCountBytes * i)) + " corners against " +
                                 std::to_string(loadInt32(theirs + kPolygonCountBytes * i)) + " (" + reference.file +
                                 ")";
            }
            if (store) {
                keptCounts.insert(keptCounts.end(), data, data + kPolygonCountBytes * count);
                keptBlockSums.push_back(blockSum);
            }
        });

    // Ids equal to the first frame's are in range when the point count is
    // the same (it is, or the sections are not compared) and the UV count
    // is no smaller, or the file has no UVs to check them against.
    const bool referenceUvIdsHold =
        header.uvCount == 0 || (reference.header.uvCount > 0 && header.uvCount >= reference.header.uvCount);
    read =
        read && reader->section(
                    "face vertices", static_cast<std::uint64_t>(header.faceVertexCount), kFaceVertexBytes,
                    [&](const unsigned char* data, std::uint64_t first, std::size_t count) {
                        if (compareSections && topologyChange.empty() && !nurbs && referenceUvIdsHold &&
                            std::memcmp(data, reference.faceVertices.data() + kFaceVertexBytes * first,
                                        kFaceVertexBytes * count) == 0) {
                            return;
                        }
                        const bool clean = faceVerticesClean(data, count, pointCount, uvCount) && !nurbs;
                        for (std::size_t i = 0; i < count && !clean; ++i) {
                            const std::uint32_t vertex = load32(data + kFaceVertexBytes * i);
                            const std::uint32_t uv = load32(data + kFaceVertexBytes * i + 4);
                            if (vertex >= pointCount)
                                badVertexIds.add(first + i, static_cast<std::int32_t>(vertex));
                            // Without UVs the ids mean nothing, whatever a producer put there.
                            if (uvCount > 0 && uv >= uvCount && uv != 0xFFFFFFFFu)
                                badUvIds.add(first + i, static_cast<std::int32_t>(uv));
                            if (nurbs && (vertex != 0 || uv != 0))
                                nurbsTopologyFixed = false;
                        }
                        if (compareSections && topologyChange.empty()) {
                            const unsigned char* theirs = reference.faceVertices.data() + kFaceVertexBytes * first;
                            if (!compareUvIds || std::memcmp(data, theirs, kFaceVertexBytes * count) != 0) {
                                for (std::size_t i = 0; i < count && topologyChange.empty(); ++i) {
                                    const bool vertexDiffers =
                                        std::memcmp(data + kFaceVertexBytes * i, theirs + kFaceVertexBytes * i, 4) != 0;
                                    const bool uvDiffers =
                                        compareUvIds && std::memcmp(data + kFaceVertexBytes * i + 4,
                                                                    theirs + kFaceVertexBytes * i + 4, 4) != 0;
                                    if (!vertexDiffers && !uvDiffers)
                                        continue;
                                    const std::size_t field = vertexDiffers ? 0 : 4;
                                    topologyChange = std::string("face vertex ") + std::to_string(first + i) + " has " +
                                                     (vertexDiffers ? "vertex id " : "UV id ") +
                                                     std::to_string(loadInt32(data + kFaceVertexBytes * i + field)) +
                                                     " against " +
                                                     std::to_string(loadInt32(theirs + kFaceVertexBytes * i + field)) +
                                                     " (" + reference.file + ")";
                                }
                            }
                        }
                        if (store)
                            keptFaceVertices.insert(keptFaceVertices.end(), data, data + kFaceVertexBytes * count);
                    });

    Offenders nonFinitePoints, nonFiniteUvs;
    std::string firstPoint;
    read = read && reader->section("points", static_cast<std::uint64_t>(header.vertexCount), kPointBytes,
                                   [&](const unsigned char* data, std::uint64_t first, std::size_t count) {
                                       if (allFinite(data, 3 * count))
                                           return;
                                       for (std::size_t i = 0; i < count; ++i) {
                                           const unsigned char* point = data + kPointBytes * i;
                                           if (!(finiteAt(point) & finiteAt(point + 8) & finiteAt(point + 16))) {
                                               if (nonFinitePoints.count == 0) {
                                                   firstPoint = "(" + numberText(loadLeFloat64(point)) + ", " +
                                                                numberText(loadLeFloat64(point + 8)) + ", " +
                                                                numberText(loadLeFloat64(point + 16)) + ")";
                                               }
                                               nonFinitePoints.add(first + i, 0);
                                           }
                                       }
                                   });
    if (!nurbs) {
        read = read && reader->section("UVs", static_cast<std::uint64_t>(header.uvCount), kUvBytes,
                                       [&](const unsigned char* data, std::uint64_t first, std::size_t count) {
                                           if (allFinite(data, 2 * count))
                                               return;
                                           for (std::size_t i = 0; i < count; ++i) {
                                               if (!(finiteAt(data + kUvBytes * i) & finiteAt(data + kUvBytes * i + 8)))
                                                   nonFiniteUvs.add(first + i, 0);
                                           }
                                       });
    }
    std::fclose(stream);
    reader.reset();
    if (!read)
        return check;

    if (nurbs) {
        if (!nurbsTopologyFixed)
            errors.push_back("NURBS-variant length, but its polygon and face-vertex sections are not 0, (0, 0)");
    } else {
        if (negativeSizes.count != 0) {
            errors.push_back("polygon " + std::to_string(negativeSizes.first) + " has a negative size (" +
                             std::to_string(negativeSizes.firstValue) + ")" + negativeSizes.more());
        }
        if (smallPolygons.count != 0) {
            errors.push_back(tooFewCorners(smallPolygons.first, smallPolygons.firstValue) + smallPolygons.more());
        }
        if (cornerSum != header.faceVertexCount) {
            errors.push_back(cornersDoNotAddUp(cornerSum, static_cast<std::uint64_t>(header.faceVertexCount)));
        }
        if (badVertexIds.count != 0) {
            errors.push_back(vertexIdOutOfRange(badVertexIds.firstValue, badVertexIds.first,
                                                static_cast<std::uint64_t>(header.vertexCount)) +
                             badVertexIds.more());
        }
        if (badUvIds.count != 0) {
            errors.push_back("UV id " + std::to_string(badUvIds.firstValue) + " of face vertex " +
                             std::to_string(badUvIds.first) + " is out of range (0.." +
                             std::to_string(header.uvCount - 1) + ", or -1)" + badUvIds.more());
        }
    }
    if (!topologyChange.empty())
        errors.push_back("topology changes: " + topologyChange);
    if (nonFinitePoints.count != 0) {
        check.warnings.push_back("point " + std::to_string(nonFinitePoints.first) + " is not finite " + firstPoint +
                                 nonFinitePoints.more());
    }
    if (nonFiniteUvs.count != 0) {
        check.warnings.push_back("UV " + std::to_string(nonFiniteUvs.first) + " is not finite" + nonFiniteUvs.more());
    }
    if (store && errors.empty()) {
        reference.set = true;
        reference.file = path;
        reference.header = header;
        reference.polygonCounts = std::move(keptCounts);
        reference.faceVertices = std::move(keptFaceVertices);
        reference.polygonBlockSums = std::move(keptBlockSums);
    }
    return check;
}

}  // namespace meshcache
