#include "objreader/obj_reader.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "obj_line_parser.h"

namespace objreader {

namespace {

// Big enough that the per-read cost vanishes, small enough to stay in cache
// levels near the parser. A longer line grows the buffer to fit it.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

void clearFrame(meshcache::CacheFrame& frame) {
    frame.polygonCounts.clear();
    frame.polygonConnects.clear();
    frame.uvIds.clear();
    frame.points.clear();
    frame.uValues.clear();
    frame.vValues.clear();
}

// Feeds every '\n'-terminated line of [begin, end) to the parser and sets
// `rest` to where the unterminated remainder starts. False when the parser
// stopped at an error.
bool parseCompleteLines(detail::ObjLineParser& parser, const char* begin, const char* end, const char*& rest) {
    while (begin != end) {
        const void* newline = std::memchr(begin, '\n', static_cast<std::size_t>(end - begin));
        if (newline == nullptr) {
            break;
        }
        const char* lineEnd = static_cast<const char*>(newline);
        if (!parser.parseLine(begin, lineEnd)) {
            return false;
        }
        begin = lineEnd + 1;
    }
    rest = begin;
    return true;
}

bool parseStream(std::FILE* stream, detail::ObjLineParser& parser) {
    std::vector<char> buffer(kBlockBytes);
    std::size_t held = 0;     // bytes of an unfinished line at the front
    std::size_t scanned = 0;  // of those, known to hold no '\n'
    for (;;) {
        const std::size_t wanted = buffer.size() - held;
        const std::size_t got = std::fread(buffer.data() + held, 1, wanted, stream);
        if (got < wanted && std::ferror(stream) != 0) {
            parser.failAt(parser.linesRead() + 1, "the file could not be read");
            return false;
        }
        const bool atEnd = got < wanted;
        const char* data = buffer.data();
        const char* filled = data + held + got;
        // The held bytes were already searched; lines start at the front.
        const char* firstNewline = static_cast<const char*>(
            std::memchr(data + scanned, '\n', static_cast<std::size_t>(filled - data - scanned)));
        const char* rest = data;
        if (firstNewline != nullptr) {
            if (!parser.parseLine(data, firstNewline)) {
                return false;
            }
            if (!parseCompleteLines(parser, firstNewline + 1, filled, rest)) {
                return false;
            }
        }
        if (atEnd) {
            // A last line without a newline is a line all the same.
            return rest == filled || parser.parseLine(rest, filled);
        }
        held = static_cast<std::size_t>(filled - rest);
        std::memmove(buffer.data(), rest, held);
        scanned = held;
        if (held == buffer.size()) {
            try {
                buffer.resize(buffer.size() * 2);  // one line longer than the buffer
            } catch (const std::bad_alloc&) {
                parser.failAt(parser.linesRead() + 1, "out of memory");
                return false;
            } catch (const std::length_error&) {
                parser.failAt(parser.linesRead() + 1, "out of memory");
                return false;
            }
        }
    }
}

ObjResult outOfMemory() {
    ObjResult result;
    result.ok = false;
    result.reason = "out of memory";  // short enough not to allocate
    return result;
}

}  // namespace

ObjResult readObj(std::FILE* stream, meshcache::CacheFrame& frame) {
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

ObjResult readObj(std::string_view text, meshcache::CacheFrame& frame) {
    clearFrame(frame);
    try {
        detail::ObjLineParser parser(frame);
        const char* end = text.data() + text.size();
        const char* rest = end;
        if (parseCompleteLines(parser, text.data(), end, rest) && (rest == end || parser.parseLine(rest, end))) {
            parser.finish();
        }
        return parser.result();
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

}  // namespace objreader
