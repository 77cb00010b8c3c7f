/*
 * Turns the lines of an OBJ text into the arrays of a CacheFrame: v lines append points, vt lines
 * append a u and a v value, and f lines append 0-based corner ids and one corner count; other
 * lines are counted and skipped. parseLines and parseLine both go through takeLine, which picks
 * the reader by the first characters. A face corner is first tried by a quick reader that takes
 * plain positive indices and otherwise leaves the corner to parseCorner, which words the errors.
 * Positive indices beyond what has been read wait in two lists for finish, so finish has to run
 * after the last line. The first failure stays in result_ and stops further parsing.
 */
#include "obj_line_parser.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "newline_finder.h"

namespace objbaseline::detail {

namespace {

// Ids and corner counts are stored as std::int32_t, so no list may hold more entries than that
// type can number.
constexpr std::size_t kMaxCount = static_cast<std::size_t>(INT32_MAX);

// Error messages quote the offending text; a pathological token of a
// hundred thousand characters is shown by its start only.
std::string quoted(const char* begin, const char* end)
{
    constexpr std::size_t kShown = 64;
    const std::size_t length = static_cast<std::size_t>(end - begin);
    // A text of 64 bytes is quoted whole; one of 65 comes out as its first 64 bytes and three
    // dots.
    if (length <= kShown) {
        return std::string(begin, end);
    }
    return std::string(begin, kShown) + "...";
}

const char* kindName(IndexKind kind)
{
    switch (kind) {
        case IndexKind::Vertex:
            return "vertex";
        case IndexKind::Uv:
            return "UV";
        case IndexKind::Normal:
            break;
    }
    return "normal";
}

}  // namespace

// The parser only appends, and takes the number of lines read from the frame's own arrays. The
// frame must therefore outlive it and start out empty, or indices would resolve against entries
// that this text never gave.
ObjLineParser::ObjLineParser(meshcache::CacheFrame& frame) : frame_(frame) {}

// `rest` is set only on success; after a failure it keeps whatever the caller had in it.
bool ObjLineParser::parseLines(const char* begin, const char* end, const char* readable, const char*& rest)
{
    if (!result_.ok()) {
        return false;
    }
    // An array that cannot grow throws while a line is being taken. line_ was raised before that,
    // so the error names the line that ran out of memory.
    try {
        NewlineFinder newlines(begin, end, readable);
        while (const char* newline = newlines.next()) {
            if (!takeLine(begin, newline, readable)) {
                return false;
            }
            // For "a\nb" this leaves `begin` at the b once the loop ends; when the text ends in
            // '\n' it equals `end` and nothing remains.
            begin = newline + 1;
        }
    } catch (const std::bad_alloc&) {
        fail(ObjError::OutOfMemory, "out of memory");
        return false;
    } catch (const std::length_error&) {
        fail(ObjError::OutOfMemory, "out of memory");
        return false;
    }
    rest = begin;
    return true;
}

bool ObjLineParser::parseLine(const char* begin, const char* end, const char* readable)
{
    if (!result_.ok()) {
        return false;
    }
    try {
        return takeLine(begin, end, readable);
    } catch (const std::bad_alloc&) {
        fail(ObjError::OutOfMemory, "out of memory");
    } catch (const std::length_error&) {
        fail(ObjError::OutOfMemory, "out of memory");
    }
    return false;
}

// Returns false only when an error is recorded. A v or vt line with too few numbers is dropped
// without one.
inline bool ObjLineParser::takeLine(const char* begin, const char* end, const char* readable)
{
    // Counted before the empty-line test, so blank lines keep the numbers in error messages right.
    // The count stops at SIZE_MAX instead of wrapping to 0.
    if (line_ != SIZE_MAX) {
        ++line_;
    }
    const std::ptrdiff_t length = end - begin;
    if (length == 0) {
        return true;
    }
    // The keyword has to be the very first character: a line that starts with a blank falls to the
    // default and is ignored.
    switch (*begin) {
        case 'v': {
            // A lone "v" gets '\0' here, which leads to parseVertex, where no number is found and
            // nothing is stored.
            const char second = length > 1 ? begin[1] : '\0';
            if (second == 't') {
                // "v %lg %lg %lg" fails at once on "vt" (t starts no
                // number), so the line is a texture coordinate or nothing.
                parseTextureCoordinate(begin + 2, end, readable);
                // Tested after the append, so the list is at most one entry over the limit when
                // parsing stops. vValues grows along with uValues and needs no test of its own.
                if (frame_.uValues.size() > kMaxCount) {
                    fail(ObjError::TooManyItems, "more than 2147483647 vt lines");
                }
            } else if (second == 'n' && !(length > 3 && (begin[2] | 0x20) == 'a' && (begin[3] | 0x20) == 'n')) {
                // "vn": no number starts with 'n' unless it is "nan".
            } else {
                // Starts right behind the v without asking for a blank, so "v1 2 3" is a point.
                // Keywords such as "vp" also come here and add nothing, because p starts no
                // number.
                parseVertex(begin + 1, end, readable);
                if (frame_.points.size() > kMaxCount) {
                    fail(ObjError::TooManyItems, "more than 2147483647 v lines");
                }
            }
            break;
        }
        case 'f':
            // "f" alone still goes to parseFace, which reports the missing corners; a longer word
            // that starts with f is skipped.
            if (length == 1 || isCSpace(begin[1])) {
                // The return value can be dropped: parseFace records an error before each false,
                // and result_ is read below.
                parseFace(begin + 1, end, readable);
            }
            break;
        default:
            break;
    }
    return result_.ok();
}

// Stores a point only once all three numbers are read, so a short line leaves nothing behind and
// takes up no index. Text after the third number is ignored: "v 1 2 3 0.5" gives (1, 2, 3).
void ObjLineParser::parseVertex(const char* p, const char* end, const char* readable)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Each scan starts where the one before it ended. The || stops at the first nullptr, so a null
    // position is never scanned.
    if ((p = numbers_.scan(p, end, readable, x)) == nullptr || (p = numbers_.scan(p, end, readable, y)) == nullptr ||
        numbers_.scan(p, end, readable, z) == nullptr) {
        return;  // fewer than three numbers: not a point
    }
    meshcache::CachePoint point;
    point.x = x;
    point.y = y;
    point.z = z;
    frame_.points.push_back(point);
}

void ObjLineParser::parseTextureCoordinate(const char* p, const char* end, const char* readable)
{
    double u = 0.0;
    double v = 0.0;
    if ((p = numbers_.scan(p, end, readable, u)) == nullptr || numbers_.scan(p, end, readable, v) == nullptr) {
        return;  // fewer than two numbers: not a texture coordinate
    }
    // One entry goes into each array per accepted line, which lets uValues alone stand for the
    // number of vt lines when faces are resolved.
    frame_.uValues.push_back(static_cast<float>(u));
    frame_.vValues.push_back(static_cast<float>(v));
}

namespace {

// The common corner, read without the general machinery: indices of 1 to 9
// digits (so no overflow is possible), positive, and naming lines already
// read. Returns false, with nothing consumed, for anything else, which the
// general path then reads or reports.
inline bool scanPlainIndex(const char*& p, const char* end, std::size_t limit, std::uint32_t& index)
{
    std::uint64_t value = 0;
    int digits = 0;
    const char* q = appendDigits(p, end, value, digits, 9);
    // Nine digits reach at most 999999999, below INT32_MAX, so the casts to 32 bits lose nothing.
    // Index 0 and indices above `limit` are turned down here: the first is an error, the second
    // may be a forward reference, and resolveIndex tells them apart.
    if (digits == 0 || digits > 9 || value == 0 || value > limit) {
        return false;
    }
    index = static_cast<std::uint32_t>(value);
    p = q;
    return true;
}

inline bool scanPlainCorner(const char*& p, const char* end, std::size_t vertexCount, std::size_t uvCount,
                            std::int32_t& vertexId, std::int32_t& uvId)
{
    // Works on a copy: `p` and both ids are written only on success, so parseCorner can start
    // again at the corner's first character.
    const char* q = p;
    std::uint32_t vertex = 0;
    std::uint32_t uv = 0;
    std::uint32_t normal = 0;
    if (!scanPlainIndex(q, end, vertexCount, vertex)) {
        return false;
    }
    if (q != end && *q == '/') {
        ++q;
        if (q != end && *q == '/') {
            ++q;  // v//vn
            // Normals are not stored, so there is no count to hold their index against; SIZE_MAX
            // leaves only the tests for zero and for length.
            if (!scanPlainIndex(q, end, SIZE_MAX, normal)) {
                return false;
            }
        } else {
            if (!scanPlainIndex(q, end, uvCount, uv)) {
                return false;
            }
            // The second slash is stepped over only if there is one: "3/4" leaves `q` behind the
            // 4, while "3/4/" fails for want of an index.
            if (q != end && *q == '/' && !scanPlainIndex(++q, end, SIZE_MAX, normal)) {
                return false;
            }
        }
    }
    // Whatever else follows, as in "3/4/5/6" or "3x", is left for parseCorner to report.
    if (q != end && *q != ' ' && *q != '\t') {
        return false;
    }
    // "3/4" becomes ids 2 and 3.
    vertexId = static_cast<std::int32_t>(vertex - 1u);
    uvId = static_cast<std::int32_t>(uv) - 1;  // -1 without vt
    p = q;
    return true;
}

#if OBJREADER_WIDE_SCAN
// Bytes the wide corner reader needs readable: the 32 classified, and a word
// loaded from any of them.
constexpr std::ptrdiff_t kCornerReadable = 40;

// scanPlainCorner on one classified block of 32 bytes: where each index ends
// is found from bit masks, so that the next corner's position is known
// before this one's values are.
inline bool scanPlainCornerWide(const char*& p, const char* end, std::size_t vertexCount, std::size_t uvCount,
                                std::int32_t& vertexId, std::int32_t& uvId)
{
    // Bit i of each mask describes p[i], so `at` serves both as an offset into the text and as a
    // bit number. For "12/7/3" it goes from 2 at the first slash to 3, 4 at the second slash, 5,
    // and 6 at the end of the corner.
    const ByteClasses classes = classifyBytes(p, end, 32);
    const auto slashAt = [&classes](int at) { return ((classes.slashes >> at) & 1u) != 0; };
    int at = runLength(classes.digits, 0);
    // Runs longer than 8 digits go to the general reader; this also bounds how far `at` can move
    // within the block.
    if (at == 0 || at > 8) {
        return false;
    }
    const std::uint64_t vertex = digitsValue(p, at);
    std::uint64_t uv = 0;
    if (slashAt(at)) {
        ++at;
        bool hasNormal = slashAt(at);
        if (hasNormal) {
            ++at;  // v//vn
        } else {
            const int digits = runLength(classes.digits, at);
            if (digits == 0 || digits > 8) {
                return false;
            }
            uv = digitsValue(p + at, digits);
            if (uv == 0 || uv > uvCount) {
                return false;
            }
            at += digits;
            hasNormal = slashAt(at);
            at += hasNormal ? 1 : 0;
        }
        if (hasNormal) {
            const int digits = runLength(classes.digits, at);
            if (digits == 0 || digits > 8 || digitsValue(p + at, digits) == 0) {
                return false;
            }
            at += digits;
        }
    }
    // At most 8 + 1 + 8 + 1 + 8 bytes so far: what ends the corner is among
    // the 32 classified, or the line ends.
    if ((((classes.separators | ~classes.inLine) >> at) & 1u) == 0 || vertex == 0 || vertex > vertexCount) {
        return false;
    }
    vertexId = static_cast<std::int32_t>(vertex - 1u);
    uvId = static_cast<std::int32_t>(uv) - 1;  // -1 without vt
    // Moved only on success; each earlier return leaves `p` at the start of the corner.
    p += at;
    return true;
}
#endif

}  // namespace

bool ObjLineParser::parseFace(const char* p, const char* end, const char* readable)
{
    while (end != p && isCSpace(end[-1])) {
        --end;  // trailing blanks and a CR before the LF end the line
    }
    // Taken once per face: a face adds neither points nor texture coordinates, so the counts hold
    // for the whole line.
    const std::size_t vertexCount = frame_.points.size();
    const std::size_t uvCount = frame_.uValues.size();
    std::size_t corners = 0;
    for (;;) {
        while (p != end && (*p == ' ' || *p == '\t')) {
            ++p;
        }
        if (p == end) {
            break;
        }
        std::int32_t vertexId = 0;
        std::int32_t uvId = -1;
#if OBJREADER_WIDE_SCAN
        // Near the end of the readable memory the narrow reader takes over. The choice does not
        // change the ids: an index of 9 digits, which the wide reader turns down, is read by
        // parseCorner to the same result.
        const bool plain = readable - p >= kCornerReadable
                               ? scanPlainCornerWide(p, end, vertexCount, uvCount, vertexId, uvId)
                               : scanPlainCorner(p, end, vertexCount, uvCount, vertexId, uvId);
#else
        static_cast<void>(readable);  // the narrow scan reads no further than the line
        const bool plain = scanPlainCorner(p, end, vertexCount, uvCount, vertexId, uvId);
#endif
        if (!plain && !parseCorner(p, end, vertexId, uvId)) {
            // Corners already appended from this line stay in the frame without an entry in
            // polygonCounts, so the frame does not hold a consistent mesh after an error.
            return false;
        }
        frame_.polygonConnects.push_back(vertexId);
        frame_.uvIds.push_back(uvId);
        ++corners;
    }
    if (corners == 0) {
        fail(ObjError::NoCorners, "face line has no corners");
        return false;
    }
    if (frame_.polygonConnects.size() > kMaxCount) {
        fail(ObjError::TooManyItems, "more than 2147483647 face corners");
        return false;
    }
    // This face's corners are part of polygonConnects, whose size was just found to be within
    // INT32_MAX, so the cast fits.
    frame_.polygonCounts.push_back(static_cast<std::int32_t>(corners));
    return true;
}

// Reads the shape of the whole corner before it resolves any index, so "0/x" is reported as a
// malformed corner and not as index 0.
bool ObjLineParser::parseCorner(const char*& p, const char* end, std::int32_t& vertexId, std::int32_t& uvId)
{
    const char* corner = p;
    IndexToken vertex;
    IndexToken uv;
    IndexToken normal;
    bool hasUv = false;
    bool hasNormal = false;
    if (!scanIndex(p, end, vertex)) {
        return failCorner(corner, end);
    }
    if (p != end && *p == '/') {
        ++p;
        if (p != end && *p == '/') {
            ++p;
            hasNormal = true;
        } else {
            if (!scanIndex(p, end, uv)) {
                return failCorner(corner, end);
            }
            hasUv = true;
            if (p != end && *p == '/') {
                ++p;
                hasNormal = true;
            }
        }
        // A slash promises an index: "3/4/" and "3//" are errors, not corners without a normal.
        if (hasNormal && !scanIndex(p, end, normal)) {
            return failCorner(corner, end);
        }
    }
    if (p != end && *p != ' ' && *p != '\t') {
        return failCorner(corner, end);
    }
    std::int32_t normalId = 0;
    uvId = -1;
    // Resolved from left to right, stopping at the first bad index. `normalId` is never filled in
    // or used; the call is there for the checks on zero and size.
    return resolveIndex(vertex, IndexKind::Vertex, vertexId) && (!hasUv || resolveIndex(uv, IndexKind::Uv, uvId)) &&
           (!hasNormal || resolveIndex(normal, IndexKind::Normal, normalId));
}

// Leaves `p` alone when no digit is found. A minus sign is accepted, a plus sign is not.
bool ObjLineParser::scanIndex(const char*& p, const char* end, IndexToken& token)
{
    const char* q = p;
    token.begin = q;
    token.negative = q != end && *q == '-';
    if (token.negative) {
        ++q;
    }
    const char* digits = q;
    std::uint64_t magnitude = 0;
    bool tooLarge = false;
    for (; q != end && isDigit(*q); ++q) {
        // Adding stops once the value passes INT32_MAX, so 64 bits cannot overflow however long
        // the run. The loop still consumes the remaining digits, so that the token ends where the
        // number does.
        if (!tooLarge) {
            magnitude = magnitude * 10u + static_cast<std::uint64_t>(*q - '0');
            tooLarge = magnitude > static_cast<std::uint64_t>(INT32_MAX);
        }
    }
    if (q == digits) {
        return false;
    }
    token.end = q;
    token.tooLarge = tooLarge;
    token.magnitude = tooLarge ? 0u : static_cast<std::uint32_t>(magnitude);
    p = q;
    return true;
}

bool ObjLineParser::resolveIndex(const IndexToken& token, IndexKind kind, std::int32_t& id)
{
    // Has to come before the test for zero, because scanIndex leaves the magnitude at 0 when it
    // was too large.
    if (token.tooLarge) {
        return failIndex(token, kind, " is out of range");
    }
    // Covers "-0" as well as "0": neither form names a line.
    if (token.magnitude == 0) {
        return failIndex(token, kind, "");
    }
    if (kind == IndexKind::Normal) {
        // Normals are not read, so there is nothing to check their ids against.
        return true;
    }
    const bool isVertex = kind == IndexKind::Vertex;
    const std::size_t readSoFar = isVertex ? frame_.points.size() : frame_.uValues.size();
    if (token.negative) {
        // A negative index counts back from this face, so later lines cannot make it good and it
        // is judged at once. With 10 points read, -1 gives id 9, -10 gives 0, and -11 fails.
        if (token.magnitude > readSoFar) {
            return failIndex(token, kind,
                             std::string(" names no ") + (isVertex ? "v" : "vt") + " line (only " +
                                 std::to_string(readSoFar) + " before this face)");
        }
        id = static_cast<std::int32_t>(readSoFar - token.magnitude);
        return true;
    }
    // Stored even when the line has not been read yet; finish decides whether it was valid.
    id = static_cast<std::int32_t>(token.magnitude - 1u);
    if (token.magnitude > readSoFar) {
        std::vector<ForwardReference>& forward = isVertex ? forwardVertices_ : forwardUvs_;
        // Only a new highest index is kept. With 5 points read, indices 12, 9 and 15 store 12 and
        // 15: if the file cannot back 9, it cannot back the earlier 12 either.
        if (forward.empty() || token.magnitude > forward.back().index) {
            forward.push_back(ForwardReference{line_, token.magnitude});
        }
    }
    return true;
}

bool ObjLineParser::finish()
{
    if (!result_.ok()) {
        return false;
    }
    // Each list rises strictly, so the first entry above the final count is
    // the first line that refers to a line the file does not have.
    const auto firstUnbacked = [](const std::vector<ForwardReference>& forward,
                                  std::size_t count) -> const ForwardReference* {
        // Finds the first index greater than `count`: with entries 12, 15 and 20 and 15 lines in
        // the file, that is 20.
        const auto it = std::upper_bound(forward.begin(), forward.end(), count,
                                         [](std::size_t c, const ForwardReference& r) { return c < r.index; });
        return it == forward.end() ? nullptr : &*it;
    };
    const ForwardReference* vertex = firstUnbacked(forwardVertices_, frame_.points.size());
    const ForwardReference* uv = firstUnbacked(forwardUvs_, frame_.uValues.size());
    // The earlier line is reported; when both are on the same line, the vertex is.
    if (vertex != nullptr && (uv == nullptr || vertex->line <= uv->line)) {
        result_.error = ObjError::BadIndex;
        result_.line = vertex->line;
        result_.reason = "vertex index " + std::to_string(vertex->index) + " names no v line (the file has " +
                         std::to_string(frame_.points.size()) + ")";
    } else if (uv != nullptr) {
        result_.error = ObjError::BadIndex;
        result_.line = uv->line;
        result_.reason = "UV index " + std::to_string(uv->index) + " names no vt line (the file has " +
                         std::to_string(frame_.uValues.size()) + ")";
    }
    return result_.ok();
}

void ObjLineParser::fail(ObjError error, const std::string& reason)
{
    failAt(line_, error, reason);
}

void ObjLineParser::failAt(std::size_t line, ObjError error, const std::string& reason)
{
    if (!result_.ok()) {
        return;  // the first error is the one reported
    }
    result_.error = error;
    result_.line = line;
    result_.reason = reason;
}

// Extends the quote to the next blank, tab or line end, so the message shows the whole corner and
// not just the part where reading stopped.
bool ObjLineParser::failCorner(const char* begin, const char* lineEnd)
{
    const char* end = begin;
    while (end != lineEnd && *end != ' ' && *end != '\t') {
        ++end;
    }
    fail(ObjError::BadCorner, "corner '" + quoted(begin, end) + "' is not v, v/vt, v//vn or v/vt/vn");
    return false;
}

// The token is quoted as written, with its minus sign. `what` brings its own leading space, or is
// empty when the index alone says enough.
bool ObjLineParser::failIndex(const IndexToken& token, IndexKind kind, const std::string& what)
{
    fail(ObjError::BadIndex, std::string(kindName(kind)) + " index " + quoted(token.begin, token.end) + what);
    return false;
}

}  // namespace objbaseline::detail
