/*
 * Turns 32-bit pixels into a complete PNG in memory: signature, IHDR, IDAT chunks, IEND. Rows are
 * repacked as RGB one at a time and fed to a single deflate stream, whose output is cut into IDAT
 * chunks as its buffer fills. After a failure png may hold a partial image, so it is usable only
 * when encodePng returns true.
 */
#include "png_encoder.h"

#include <zlib.h>

#include <cstring>

namespace mcf {

namespace {

void appendBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void appendChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, std::size_t length)
{
    appendBigEndian(out, static_cast<std::uint32_t>(length));
    // An index, not a pointer, since the inserts may move the buffer. The CRC starts here: it
    // covers type and data but not the length.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (length > 0)
        out.insert(out.end(), data, data + length);
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(length + 4));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Ends the deflate stream on every way out, a thrown bad_alloc included.
struct Deflater {
    // Zeroed so that zlib finds null allocator hooks and uses its own.
    z_stream stream{};
    bool open = false;
    ~Deflater()
    {
        if (open)
            deflateEnd(&stream);
    }
};

std::string describeZlib(int status)
{
    return status == Z_MEM_ERROR ? "out of memory" : "cannot compress the PNG";
}

}  // namespace

bool encodePng(const unsigned char* pixels, int width, int height, int stride, std::vector<unsigned char>& png,
               std::string& error)
{
    png.clear();
    if (pixels == nullptr || width <= 0 || height <= 0) {
        error = "no image to encode";
        return false;
    }
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.insert(png.end(), signature, signature + 8);
    std::vector<unsigned char> header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits per sample, RGB, deflate, no filters, no interlace
    appendChunk(png, "IHDR", header.data(), header.size());

    Deflater deflater;
    int status = deflateInit(&deflater.stream, 6);
    if (status != Z_OK) {
        error = describeZlib(status);
        return false;
    }
    // Set only after deflateInit succeeds, so the destructor never ends a stream that was not set
    // up.
    deflater.open = true;
    std::vector<unsigned char> row(1 + 3 * static_cast<std::size_t>(width));  // filter byte 0, then RGB
    std::vector<unsigned char> compressed(1 << 16);
    // Runs deflate until it leaves output space unused, which means the row's input is consumed
    // and row can be overwritten. Z_FINISH also waits for the stream's end. Z_BUF_ERROR is not a
    // failure: it is what deflate returns when the previous call filled the buffer exactly and
    // nothing is left to do.
    auto drain = [&](int flush) {
        do {
            deflater.stream.next_out = compressed.data();
            deflater.stream.avail_out = static_cast<uInt>(compressed.size());
            status = deflate(&deflater.stream, flush);
            if (status == Z_STREAM_ERROR || status == Z_MEM_ERROR)
                return false;
            const std::size_t produced = compressed.size() - deflater.stream.avail_out;
            if (produced > 0)
                appendChunk(png, "IDAT", compressed.data(), produced);
        } while (deflater.stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return true;
    };
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x) {
            // Shifting a native word gives the same channels on either byte order: 0x00112233
            // becomes 11 22 33. The copy avoids requiring aligned rows.
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, source + 4 * static_cast<std::size_t>(x), sizeof pixel);
            unsigned char* rgb = &row[1 + 3 * static_cast<std::size_t>(x)];
            rgb[0] = static_cast<unsigned char>(pixel >> 16);
            rgb[1] = static_cast<unsigned char>(pixel >> 8);
            rgb[2] = static_cast<unsigned char>(pixel);
        }
        deflater.stream.next_in = row.data();
        deflater.stream.avail_in = static_cast<uInt>(row.size());
        if (!drain(Z_NO_FLUSH)) {
            error = describeZlib(status);
            return false;
        }
    }
    // Writes out what zlib still buffers; IEND may follow only after this.
    if (!drain(Z_FINISH)) {
        error = describeZlib(status);
        return false;
    }
    appendChunk(png, "IEND", nullptr, 0);
    return true;
}

}  // namespace mcf
