#include "objreader/obj_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "obj_line_parser.h"
#include "parallel_read.h"
#include "reader_test_settings.h"

namespace objreader {

namespace detail {

ReaderTestSettings& readerTestSettings()
{
    static ReaderTestSettings settings;
    return settings;
}

void adviseLargePages(void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    if (bytes < 8 * kLargePage) {
        return;  // a large page zeroed for a few bytes written costs more than it saves
    }
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kLargePage - 1);
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // advice only: its result does not matter
    }
#else
    static_cast<void>(data);
    static_cast<void>(bytes);
#endif
}

}  // namespace detail

namespace {

// Big enough that the cost per read vanishes, small enough that a small
// file does not pay for zeroing memory it never fills. A longer statement
// grows the buffer to fit it, up to the longest read.
constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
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

// Room for a statement of the longest length read, and a block after it.
constexpr std::size_t kLargestBuffer = detail::kMaxLineBytes + kBlockBytes + kPaddingBytes;

bool growBuffer(std::vector<char>& buffer, detail::ObjLineParser& parser)
{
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
bool skipByteOrderMark(const char*& begin, const char* end, detail::ObjLineParser& parser)
{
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

bool parseStream(std::FILE* stream, detail::ObjLineParser& parser)
{
    const std::size_t block = detail::readerTestSettings().streamBlockBytes;
    std::vector<char> buffer((block != 0 ? block : kBlockBytes) + kPaddingBytes);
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

ObjResult outOfMemory()
{
    ObjResult result;
    result.error = ObjError::OutOfMemory;
    result.reason = "out of memory";  // short enough not to allocate
    return result;
}

// Points no face names: one pass over the corners, marking a byte per point
// (a store that depends on no load, unlike a bit).
std::size_t unusedPoints(const meshcache::CacheFrame& frame)
{
    std::vector<unsigned char> used(frame.points.size());
    for (const std::int32_t id : frame.polygonConnects) {
        used[static_cast<std::size_t>(id)] = 1;  // ids are checked: 0 <= id < points
    }
    return static_cast<std::size_t>(std::count(used.begin(), used.end(), 0));
}

ObjResult completed(ObjResult result, const meshcache::CacheFrame& frame, const ObjReadOptions& options)
{
    if (result.ok() && options.countUnusedPoints) {
        try {
            result.unusedPoints = unusedPoints(frame);
        } catch (const std::bad_alloc&) {
            return outOfMemory();
        }
    }
    return result;
}

// What is left of a regular file from where the stream stands, or -1 (a
// pipe, a stream in memory): asked of the file, so that the stream is not
// moved.
long long fileBytesLeft(std::FILE* stream)
{
#if defined(_WIN32)
    struct _stati64 status;
    const int descriptor = _fileno(stream);
    if (descriptor < 0 || _fstati64(descriptor, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        return -1;
    }
#else
    struct stat status;
    const int descriptor = fileno(stream);
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
#endif
    const long position = std::ftell(stream);
    if (position < 0 || static_cast<long long>(status.st_size) < position) {
        return -1;
    }
    return static_cast<long long>(status.st_size) - position;
}

unsigned threadsFor(long long bytes, const ObjReadOptions& options)
{
    return bytes > detail::kPiecesFrom ? std::min(options.threads, 64u) : 1u;
}

}  // namespace

ObjResult readObj(std::FILE* stream, meshcache::CacheFrame& frame, const ObjReadOptions& options)
{
    const long long bytes = fileBytesLeft(stream);
    if (options.threads > 1) {
        const long start = std::ftell(stream);
        const unsigned threads = threadsFor(bytes, options);
        if (threads > 1) {
            ObjResult result;
            if (detail::readInPieces(stream, bytes, threads, frame, options.objects, &result)) {
                return completed(std::move(result), frame, options);
            }
            // Read again on one thread, which names the first error with its line.
            std::clearerr(stream);
            if (std::fseek(stream, start, SEEK_SET) != 0) {
                ObjResult failed;
                failed.error = ObjError::ReadFailed;
                failed.line = 1;
                failed.reason = "the file could not be read";
                return failed;
            }
        }
    }
    clearFrame(frame);
    ObjResult result;
    try {
        detail::ObjLineParser parser(frame, options.objects);
        if (bytes >= 0) {
            parser.expectText(static_cast<unsigned long long>(bytes) > SIZE_MAX ? SIZE_MAX
                                                                                : static_cast<std::size_t>(bytes));
        }
        if (parseStream(stream, parser)) {
            parser.finish();
        }
        result = parser.result();
    } catch (const std::bad_alloc&) {
        return outOfMemory();  // the first block buffer
    }
    return completed(std::move(result), frame, options);  // the parser gone, the frame holds what was read
}

ObjResult readObj(std::string_view text, meshcache::CacheFrame& frame, const ObjReadOptions& options)
{
    const unsigned threads = threadsFor(static_cast<long long>(text.size()), options);
    if (threads > 1) {
        ObjResult result;
        if (detail::readInPieces(text, threads, frame, options.objects, &result)) {
            return completed(std::move(result), frame, options);
        }
    }
    clearFrame(frame);
    ObjResult result;
    try {
        detail::ObjLineParser parser(frame, options.objects);
        parser.expectText(text.size());
        const char* begin = text.data();
        const char* end = begin + text.size();
        const char* rest = end;
        if (skipByteOrderMark(begin, end, parser) && parser.parseText(begin, end, end, true, rest)) {
            parser.finish();
        }
        result = parser.result();
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
    return completed(std::move(result), frame, options);
}

}  // namespace objreader
