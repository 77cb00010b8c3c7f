/*
 * Turns a sequence of checked frames into the JSON text that the viewer page reads, and sets that
 * text into the page template. The builder's constructor writes the header and leaves the frames
 * array open, addFrame appends one record at a time, and finish closes the text and adds what is
 * known only at the end: the bounds and the largest distance. A frame's record holds either a URL
 * or its arrays in base64, depending on the mode. Between calls the builder remembers the last
 * mesh topology, so that an unchanged one is written once.
 */
#include "view/view_data.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "meshcache/byte_order.h"
#include "view/view_page.h"

namespace mcf {

// Three bytes become four digits, and a short last group is filled up with '='. The single byte 77
// gives 77 >> 2 = 19, 'T', then its low two bits shifted up, 16, 'Q', so "TQ==".
std::string base64(const unsigned char* bytes, std::size_t count)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((count + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < count because count - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < count; i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kDigits[(group >> shift) & 63];
    }
    // One or two bytes are left. The missing ones count as zero bits, and the third digit is
    // written only if there was a second byte.
    if (i < count) {
        const bool two = i + 1 < count;
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (two ? std::uint32_t{bytes[i + 1]} << 8 : 0);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += two ? kDigits[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Works byte by byte, so a UTF-8 "é" becomes "%C3%A9", and a slash is encoded as well. The loop
// variable is unsigned because isalnum needs a non-negative value and the shift by 4 must give an
// index from 0 to 15.
std::string percentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // isalnum follows the locale and may accept bytes from 0x80 up, which a URL must not hold
        // as they are.
        if (std::isalnum(c) != 0 && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

namespace {

// The page reads its arrays as little-endian 32-bit numbers.
std::string encodeInts(const std::vector<std::int32_t>& values)
{
    std::vector<unsigned char> bytes(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        meshcache::storeLeInt32(bytes.data() + 4 * i, values[i]);
    return base64(bytes.data(), bytes.size());
}

// Bytes also carry NaN and infinity, which JSON numbers cannot express.
std::string encodeFloats(const std::vector<float>& values)
{
    std::vector<unsigned char> bytes(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        meshcache::storeLeFloat32(bytes.data() + 4 * i, values[i]);
    return base64(bytes.data(), bytes.size());
}

// The page draws in float32 anyway; half the bytes of the file's doubles.
std::string encodePoints(const std::vector<meshcache::CachePoint>& points)
{
    // Three coordinates of four bytes each: 1000 points make 12000 bytes and 16000 base64 digits.
    std::vector<unsigned char> bytes(points.size() * 12);
    unsigned char* at = bytes.data();
    for (const auto& point : points) {
        for (double coordinate : {point.x, point.y, point.z}) {
            meshcache::storeLeFloat32(at, static_cast<float>(coordinate));
            at += 4;
        }
    }
    return base64(bytes.data(), bytes.size());
}

}  // namespace

ViewDataBuilder::ViewDataBuilder(Mode mode, const std::string& name, const ViewPlan& plan, const std::string& stepNote)
    : mode_(mode), writer_(json_)
{
    writer_.beginObject();
    writer_.key("name");
    writer_.value(name);
    writer_.key("mode");
    writer_.value(mode == Mode::Served ? "served" : "embedded");
    writer_.key("minFrame");
    writer_.value(plan.minFrame);
    writer_.key("maxFrame");
    writer_.value(plan.maxFrame);
    writer_.key("step");
    writer_.value(plan.step);
    writer_.key("stepNote");
    writer_.value(stepNote);
    writer_.key("frames");
    writer_.beginArray();
}

// Has to come before the first addFrame: a non-empty otherName_ is what makes addFrame write
// distances and finish write the compare object.
void ViewDataBuilder::compareWith(const std::string& otherName)
{
    otherName_ = otherName;
}

void ViewDataBuilder::addFrame(std::int32_t frame, const CacheFileReport& report, const std::string& url,
                               const std::vector<float>* distances, const std::string& distanceNote)
{
    const meshcache::CacheFrame& data = report.frame;
    const bool nurbs = report.variant == CacheVariant::Nurbs;
    bool newTopology = false;
    // Both arrays are compared in full with those of the last mesh frame only. A topology that
    // changes and later returns gets a new id and is written again.
    if (!nurbs && !(haveTopology_ && topology_.polygonCounts == data.polygonCounts &&
                    topology_.polygonConnects == data.polygonConnects)) {
        topology_.polygonCounts = data.polygonCounts;
        topology_.polygonConnects = data.polygonConnects;
        newTopology = true;
        ++topologyId_;
    }
    // Control vertices have no polygons to remember. With the flag cleared, the next mesh counts
    // as new even if it equals the one before them.
    haveTopology_ = !nurbs;
    if (nurbs)
        ++topologyId_;  // so a mesh after control vertices starts anew

    writer_.beginObject();
    writer_.key("frame");
    writer_.value(frame);
    writer_.key("variant");
    writer_.value(variantName(report.variant));
    writer_.key("points");
    writer_.value(static_cast<std::uint64_t>(data.points.size()));
    writer_.key("polygons");
    writer_.value(static_cast<std::uint64_t>(nurbs ? 0 : data.polygonCounts.size()));
    writer_.key("topology");
    writer_.value(nurbs ? std::int32_t{-1} : topologyId_);
    if (mode_ == Mode::Served) {
        writer_.key("url");
        writer_.value(url);
    } else {
        // Frames that share a topology carry only its id, and the arrays stand in the first record
        // with that id. A reader has to keep them from there, so records cannot be dropped or
        // reordered on their own.
        if (newTopology) {
            writer_.key("counts");
            writer_.value(encodeInts(data.polygonCounts));
            writer_.key("connects");
            writer_.value(encodeInts(data.polygonConnects));
        }
        writer_.key("data");
        writer_.value(encodePoints(data.points));
    }
    if (!otherName_.empty()) {
        if (distances != nullptr) {
            writer_.key("distance");
            writer_.value(encodeFloats(*distances));
            for (float d : *distances) {
                // An infinite distance would otherwise become the largest and hide all the real
                // ones.
                if (std::isfinite(d) && d > largestDistance_)
                    largestDistance_ = d;
            }
        }
        if (!distanceNote.empty()) {
            writer_.key("distanceNote");
            writer_.value(distanceNote);
        }
    }
    writer_.endObject();
    // Gathered over all frames in both modes, since the camera is framed on the whole sequence.
    for (const auto& point : data.points)
        bounds_.add(point);  // leaves out non-finite points
    ++frames_;
}

std::string ViewDataBuilder::finish()
{
    writer_.endArray();
    if (!otherName_.empty()) {
        writer_.key("compare");
        writer_.beginObject();
        writer_.key("name");
        writer_.value(otherName_);
        writer_.key("largestDistance");
        writer_.value(largestDistance_);
        writer_.endObject();
    }
    writer_.key("bounds");
    // Without a single finite point there is no box, and null tells the page so.
    if (bounds_.empty) {
        writer_.null();
    } else {
        writer_.beginObject();
        for (int end = 0; end < 2; ++end) {
            writer_.key(end == 0 ? "min" : "max");
            writer_.beginArray(true);
            for (int axis = 0; axis < 3; ++axis)
                writer_.value(end == 0 ? bounds_.min[axis] : bounds_.max[axis]);
            writer_.endArray();
        }
        writer_.endObject();
    }
    writer_.endObject();
    // Only a name can hold '<'; escaped, no "</script>" ends the element early.
    std::string safe;
    safe.reserve(json_.size());
    for (char c : json_) {
        if (c == '<')
            safe += "\\u003c";
        else
            safe += c;
    }
    return safe;
}

// The template must contain the marker. Only the template is searched, so the same characters
// inside the data are left alone.
std::string viewPageWith(std::string_view data)
{
    static const std::string_view kMarker = "@MCF_VIEW_DATA@";
    const std::string_view page(kViewPage, kViewPageSize);
    const std::size_t at = page.find(kMarker);
    std::string out;
    out.reserve(page.size() + data.size());
    out.append(page.substr(0, at));
    out.append(data);
    out.append(page.substr(at + kMarker.size()));
    return out;
}

// Counts the marker too, although the data replaces it, so a size worked out from this is a few
// bytes high on that account.
std::size_t viewPageBaseSize()
{
    return kViewPageSize;
}

}  // namespace mcf
