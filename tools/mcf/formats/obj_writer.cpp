/*
 * Writes a cache frame as OBJ text in one pass: points, then UVs, then optional normals, then
 * faces, then the points no face touched. The order of each block is its numbering, so a face's
 * indices are the cache's own ids plus one. writeObj formats everything through a LineBuffer,
 * which hands the text to the stream in large pieces and writes the rest when it is destroyed. The
 * stream must therefore stay open until writeObj has returned, and it is left open for the caller.
 */
#include "formats/obj_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mcf {

namespace {

// Keeps a few kilobytes of text per fwrite rather than one call per number.
class LineBuffer {
public:
    explicit LineBuffer(std::FILE* stream) : stream_(stream) {}
    // Covers every way out of writeObj, the early returns included. After a refused polygon, the
    // text written before it still reaches the stream.
    ~LineBuffer() { flush(); }

    template <typename... Values>
    void print(const char* format, Values... values)
    {
        // The longest line used here is a "v" line: three %.17g numbers of at most 24 characters
        // make 77 with the letter, spaces and newline. A longer format needs a larger array, since
        // snprintf returns the length the text wanted and the min below would cut it to 159.
        char line[160];
        const int length = std::snprintf(line, sizeof line, format, values...);
        if (length > 0)
            text_.append(line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
        if (text_.size() > kFlushBytes)
            flush();
    }
    void text(const char* literal) { text_ += literal; }
    void flush()
    {
        if (!text_.empty())
            std::fwrite(text_.data(), 1, text_.size(), stream_);
        text_.clear();
    }

private:
    static constexpr std::size_t kFlushBytes = 1 << 16;
    std::FILE* stream_;
    std::string text_;
};

struct Normal {
    double x = 0.0, y = 0.0, z = 0.0;
};

// Newell's sum over each polygon gives its normal scaled by its area, also
// for polygons that are not flat; each point adds up those of its polygons.
// The face loop below reports a polygon that runs past the face vertices.
std::vector<Normal> pointNormals(const meshcache::CacheFrame& frame)
{
    std::vector<Normal> normals(frame.points.size());
    std::size_t corner = 0;
    for (const std::int32_t count : frame.polygonCounts) {
        const auto size = static_cast<std::size_t>(count);
        if (size > frame.polygonConnects.size() - corner)
            break;
        Normal face;
        for (std::size_t k = 0; k < size; ++k) {
            const auto& a = frame.points[static_cast<std::size_t>(frame.polygonConnects[corner + k])];
            // The modulo joins the last corner to the first. For the unit square (0,0) (1,0) (1,1)
            // (0,1) at z = 0 only the third edge adds anything, (1 - 0) * (1 + 1) = 2 to z: twice
            // the area, facing +z for counterclockwise corners. That factor of two is the same for
            // all polygons and goes away when the sum is made unit length.
            const auto& b = frame.points[static_cast<std::size_t>(frame.polygonConnects[corner + (k + 1) % size])];
            face.x += (a.y - b.y) * (a.z + b.z);
            face.y += (a.z - b.z) * (a.x + b.x);
            face.z += (a.x - b.x) * (a.y + b.y);
        }
        for (std::size_t k = 0; k < size; ++k) {
            Normal& n = normals[static_cast<std::size_t>(frame.polygonConnects[corner + k])];
            n.x += face.x;
            n.y += face.y;
            n.z += face.z;
        }
        corner += size;
    }
    // A point without polygons, or one whose sums cancel or overflow, gets 0 0 0 and keeps its
    // entry: there must be one normal per point, because faces use the point's number for both.
    for (Normal& n : normals) {
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length > 0.0 && std::isfinite(length))
            n = Normal{n.x / length, n.y / length, n.z / length};
        else
            n = Normal{};
    }
    return normals;
}

}  // namespace

bool writeObj(std::FILE* stream, const meshcache::CacheFrame& frame, CacheVariant variant,
              const ObjWriteOptions& options, std::string& error)
{
    LineBuffer out(stream);
    for (const auto& point : frame.points)
        out.print("v %.17g %.17g %.17g\n", point.x, point.y, point.z);
    if (variant == CacheVariant::Nurbs)
        return true;

    // A UV needs both halves, so values past the shorter array are left out, and face ids are
    // checked against this count.
    const std::size_t uvCount =
        frame.uValues.size() < frame.vValues.size() ? frame.uValues.size() : frame.vValues.size();
    for (std::size_t i = 0; i < uvCount; ++i) {
        out.print("vt %.9g %.9g\n", static_cast<double>(frame.uValues[i]), static_cast<double>(frame.vValues[i]));
    }

    if (options.normals) {
        for (const Normal& n : pointNormals(frame))
            out.print("vn %.9g %.9g %.9g\n", n.x, n.y, n.z);
    }

    // Marks the points named by a face; the last loop writes the others.
    std::vector<bool> used(frame.points.size(), false);
    if (!frame.polygonCounts.empty())
        out.text("s 1\n");
    std::size_t corner = 0;
    const std::size_t faceVertexCount = frame.polygonConnects.size();
    for (std::size_t polygon = 0; polygon < frame.polygonCounts.size(); ++polygon) {
        const auto size = static_cast<std::size_t>(frame.polygonCounts[polygon]);
        // `corner` never passes `faceVertexCount`, so the subtraction cannot wrap. With 10 face
        // vertices and `corner` at 8, a polygon of 4 is refused because 4 > 2. A negative count
        // turns into a huge size and is refused as well.
        if (size > faceVertexCount - corner) {
            error = "polygon " + std::to_string(polygon) + " runs past the face vertices";
            return false;
        }
        if (size == 0)
            continue;  // OBJ cannot state a face without corners
        // All or nothing per polygon, as an OBJ face must write its corners in one form. With 4
        // UVs, the ids 0 1 2 7 make the whole face go without UVs, while its neighbours keep
        // theirs.
        bool withUvs = uvCount > 0 && corner + size <= frame.uvIds.size();
        for (std::size_t k = 0; withUvs && k < size; ++k) {
            const std::int32_t uv = frame.uvIds[corner + k];
            withUvs = uv >= 0 && static_cast<std::size_t>(uv) < uvCount;
        }
        out.text("f");
        for (std::size_t k = 0; k < size; ++k) {
            const std::int32_t id = frame.polygonConnects[corner + k];
            used[static_cast<std::size_t>(id)] = true;
            // OBJ numbers from 1. Widening before the addition keeps the largest int32 id from
            // overflowing.
            const long long vertex = static_cast<long long>(id) + 1;
            if (withUvs && options.normals) {
                out.print(" %lld/%lld/%lld", vertex, static_cast<long long>(frame.uvIds[corner + k]) + 1, vertex);
            } else if (withUvs) {
                out.print(" %lld/%lld", vertex, static_cast<long long>(frame.uvIds[corner + k]) + 1);
            } else if (options.normals) {
                out.print(" %lld//%lld", vertex, vertex);
            } else {
                out.print(" %lld", vertex);
            }
        }
        out.text("\n");
        corner += size;
    }
    // With 5 points and one triangle on ids 0 to 2, this writes "l 4 4" and "l 5 5". A mesh
    // without polygons gets such a line for every point.
    for (std::size_t point = 0; point < used.size(); ++point) {
        if (!used[point])
            out.print("l %llu %llu\n", static_cast<unsigned long long>(point) + 1,
                      static_cast<unsigned long long>(point) + 1);
    }
    return true;
}

}  // namespace mcf
