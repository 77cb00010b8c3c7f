#include "objreader/obj_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "obj_line_parser.h"

namespace objreader {

namespace {

// Big enough that the cost per read vanishes. A longer statement grows the
// buffer to fit it, up to the longest read.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// Owned bytes after the filled part, so that the parser can load whole words
// at the end of the last line of a block.
constexpr std::size_t kPaddingBytes = 64;

void clearFrame(meshcache::CacheFrame& frame) {
    frame.polygonCounts.clear();
    frame.polygonConnects.clear();
    frame.uvIds.clear();
    frame.points.clear();
    frame.uValues.clear();
    frame.vValues.clear();
}

// Room for a statement of the longest length read, and a block after it.
constexpr std::size_t kLargestBuffer = detail::kMaxLineBytes + kBlockBytes + kPaddingBytes;

bool growBuffer(std::vector<char>& buffer, detail::ObjLineParser& parser) {
    try {
        buffer.resize(std::min(buffer.size() * 2, kLargestBuffer));
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    parser.failAt(parser.linesRead() + 1, ObjError::OutOfMemory, "out of memory");
    return false;
}

// How a text starts: a UTF-8 byte-order mark is skipped, a UTF-16 one says
// the file is no text this reader can read. Returns false on the latter.
bool skipByteOrderMark(const char*& begin, const char* end, detail::ObjLineParser& parser) {
    const auto startsWith = [begin, end](const char* bytes, std::ptrdiff_t count) {
        return end - begin >= count && std::memcmp(begin, bytes, static_cast<std::size_t>(count)) == 0;
    };
    if (startsWith("\xEF\xBB\xBF", 3)) {
        begin += 3;
    } else if (startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2)) {
        parser.failAt(1, ObjError::NotText, "not an OBJ text file");
        return false;
    }
    return true;
}

bool parseStream(std::FILE* stream, detail::ObjLineParser& parser) {
    std::vector<char> buffer(kBlockBytes + kPaddingBytes);
    std::size_t held = 0;  // bytes of an unfinished statement at the front
    for (bool first = true;; first = false) {
        const std::size_t wanted = buffer.size() - kPaddingBytes - held;
        const std::size_t got = std::fread(buffer.data() + held, 1, wanted, stream);
        if (got < wanted && std::ferror(stream) != 0) {
            parser.failAt(parser.linesRead() + 1, ObjError::ReadFailed, "the file could not be read");
            return false;
        }
        const bool atEnd = got < wanted;
        const char* begin = buffer.data();
        const char* filled = begin + held + got;
        if (first && !skipByteOrderMark(begin, filled, parser)) {
            return false;
        }
        const char* rest = filled;
        if (!parser.parseText(begin, filled, buffer.data() + buffer.size(), atEnd, rest)) {
            return false;
        }
        if (atEnd) {
            return true;
        }
        held = static_cast<std::size_t>(filled - rest);
        std::memmove(buffer.data(), rest, held);
        if (held == buffer.size() - kPaddingBytes && !growBuffer(buffer, parser)) {
            return false;  // one statement longer than the buffer, and no memory for more
        }
    }
}

ObjResult outOfMemory() {
    ObjResult result;
    result.error = ObjError::OutOfMemory;
    result.reason = "out of memory";  // short enough not to allocate
    return result;
}

}  // namespace

ObjResult readObj(std::FILE* stream, meshcache::CacheFrame& frame, ObjObjects* objects) {
    clearFrame(frame);
    try {
        detail::ObjLineParser parser(frame, objects);
        if (parseStream(stream, parser)) {
            parser.finish();
        }
        return parser.result();
    } catch (const std::bad_alloc&) {
        return outOfMemory();  // the first block buffer
    }
}

ObjResult readObj(std::string_view text, meshcache::CacheFrame& frame, ObjObjects* objects) {
    clearFrame(frame);
    try {
        detail::ObjLineParser parser(frame, objects);
        const char* begin = text.data();
        const char* end = begin + text.size();
        const char* rest = end;
        if (skipByteOrderMark(begin, end, parser) && parser.parseText(begin, end, end, true, rest)) {
            parser.finish();
        }
        return parser.result();
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

}  // namespace objreader
