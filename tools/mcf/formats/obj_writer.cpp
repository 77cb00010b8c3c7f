#include "formats/obj_writer.h"

#include <algorithm>

namespace mcf {

namespace {

// Keeps a few kilobytes of text per fwrite rather than one call per number.
class LineBuffer {
public:
    explicit LineBuffer(std::FILE* stream) : stream_(stream) {}
    ~LineBuffer() { flush(); }

    template <typename... Values>
    void print(const char* format, Values... values)
    {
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

}  // namespace

bool writeObj(std::FILE* stream, const meshcache::CacheFrame& frame, CacheVariant variant, std::string& error)
{
    LineBuffer out(stream);
    for (const auto& point : frame.points)
        out.print("v %.17g %.17g %.17g\n", point.x, point.y, point.z);
    if (variant == CacheVariant::Nurbs)
        return true;

    const std::size_t uvCount =
        frame.uValues.size() < frame.vValues.size() ? frame.uValues.size() : frame.vValues.size();
    for (std::size_t i = 0; i < uvCount; ++i) {
        out.print("vt %.9g %.9g\n", static_cast<double>(frame.uValues[i]), static_cast<double>(frame.vValues[i]));
    }

    std::size_t corner = 0;
    const std::size_t faceVertexCount = frame.polygonConnects.size();
    for (std::size_t polygon = 0; polygon < frame.polygonCounts.size(); ++polygon) {
        const auto size = static_cast<std::size_t>(frame.polygonCounts[polygon]);
        if (size > faceVertexCount - corner) {
            error = "polygon " + std::to_string(polygon) + " runs past the face vertices";
            return false;
        }
        if (size == 0)
            continue;  // OBJ cannot state a face without corners
        bool withUvs = uvCount > 0 && corner + size <= frame.uvIds.size();
        for (std::size_t k = 0; withUvs && k < size; ++k) {
            const std::int32_t uv = frame.uvIds[corner + k];
            withUvs = uv >= 0 && static_cast<std::size_t>(uv) < uvCount;
        }
        out.text("f");
        for (std::size_t k = 0; k < size; ++k) {
            const long long vertex = static_cast<long long>(frame.polygonConnects[corner + k]) + 1;
            if (withUvs) {
                out.print(" %lld/%lld", vertex, static_cast<long long>(frame.uvIds[corner + k]) + 1);
            } else {
                out.print(" %lld", vertex);
            }
        }
        out.text("\n");
        corner += size;
    }
    return true;
}

}  // namespace mcf
