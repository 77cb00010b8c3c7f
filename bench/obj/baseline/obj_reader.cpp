#include "baseline_obj_reader.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "obj_line_parser.h"

namespace objbaseline {

namespace {

// Big enough that the cost per read vanishes. A longer line grows the
// buffer to fit it.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// Owned bytes after the filled part, so that the parser can load whole words
// at the end of the last line of a block.
constexpr std::size_t kPaddingBytes = 64;

void clearFrame(meshcache::CacheFrame& frame)
{
    frame.polygonCounts.clear();
    frame.polygonConnects.clear();
    frame.uvIds.clear();
    frame.points.clear();
    frame.uValues.clear();
    frame.vValues.clear();
}

bool growBuffer(std::vector<char>& buffer, detail::ObjLineParser& parser)
{
    try {
        buffer.resize((buffer.size() - kPaddingBytes) * 2 + kPaddingBytes);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    parser.failAt(parser.linesRead() + 1, ObjError::OutOfMemory, "out of memory");
    return false;
}

bool parseStream(std::FILE* stream, detail::ObjLineParser& parser)
{
    std::vector<char> buffer(kBlockBytes + kPaddingBytes);
    std::size_t held = 0;     // bytes of an unfinished line at the front
    std::size_t scanned = 0;  // of those, known to hold no '\n'
    for (;;) {
        const std::size_t wanted = buffer.size() - kPaddingBytes - held;
        const std::size_t got = std::fread(buffer.data() + held, 1, wanted, stream);
        if (got < wanted && std::ferror(stream) != 0) {
            parser.failAt(parser.linesRead() + 1, ObjError::ReadFailed, "the file could not be read");
            return false;
        }
        const bool atEnd = got < wanted;
        const char* data = buffer.data();
        const char* filled = data + held + got;
        const char* readable = data + buffer.size();
        // The held bytes were searched already.
        const void* firstNewline = std::memchr(data + scanned, '\n', held + got - scanned);
        const char* rest = data;
        if (firstNewline != nullptr) {
            const char* lineEnd = static_cast<const char*>(firstNewline);
            if (!parser.parseLine(data, lineEnd, readable) || !parser.parseLines(lineEnd + 1, filled, readable, rest)) {
                return false;
            }
        }
        if (atEnd) {
            // A last line without a newline is a line all the same.
            return rest == filled || parser.parseLine(rest, filled, readable);
        }
        held = static_cast<std::size_t>(filled - rest);
        std::memmove(buffer.data(), rest, held);
        scanned = held;
        if (held == buffer.size() - kPaddingBytes && !growBuffer(buffer, parser)) {
            return false;  // one line longer than the buffer, and no memory for more
        }
    }
}

ObjResult outOfMemory()
{
    ObjResult result;
    result.error = ObjError::OutOfMemory;
    result.reason = "out of memory";  // short enough not to allocate
    return result;
}

}  // namespace

ObjResult readObj(std::FILE* stream, meshcache::CacheFrame& frame)
{
    clearFrame(frame);
    try {
        detail::ObjLineParser parser(frame);
        if (parseStream(stream, parser)) {
            parser.finish();
        }
        return parser.result();
    } catch (const std::bad_alloc&) {
        return outOfMemory();  // the first block buffer
    }
}

ObjResult readObj(std::string_view text, meshcache::CacheFrame& frame)
{
    clearFrame(frame);
    try {
        detail::ObjLineParser parser(frame);
        const char* end = text.data() + text.size();
        const char* rest = end;
        if (parser.parseLines(text.data(), end, end, rest) && (rest == end || parser.parseLine(rest, end, end))) {
            parser.finish();
        }
        return parser.result();
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

}  // namespace objbaseline
