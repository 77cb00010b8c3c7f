#include "obj_line_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "reader_test_settings.h"

namespace objreader::detail {

namespace {

// Owned bytes after a joined statement, so that the scanners can load whole
// words at its end.
constexpr std::size_t kStatementPadding = 64;

// A corner without vt, told apart from every id a corner can have (in a
// piece, relative ids are below 0 until moved).
constexpr std::int32_t kNoUv = INT32_MIN;

inline bool startsNumber(char c)
{
    return isDigit(c) || c == '-' || c == '+' || c == '.';
}

// Error messages quote the offending text; a pathological token of a
// hundred thousand characters is shown by its start only.
std::string quoted(const char* begin, const char* end)
{
    constexpr std::size_t kShown = 64;
    const std::size_t length = static_cast<std::size_t>(end - begin);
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

ObjLineParser::ObjLineParser(meshcache::CacheFrame& frame, ObjObjects* objects, PieceIndices* piece)
    : objects_(objects), piece_(piece), points_(frame.points), uValues_(frame.uValues), vValues_(frame.vValues),
      counts_(frame.polygonCounts), connects_(frame.polygonConnects), uvIds_(frame.uvIds)
{
    if (objects_ != nullptr) {
        *objects_ = ObjObjects{};
    }
    if (piece_ != nullptr) {
        piece_->relativeVertexCorners.clear();
        piece_->relativeUvCorners.clear();
    }
}

void ObjLineParser::expectText(std::size_t bytes)
{
    points_.expectText(bytes);
    uValues_.expectText(bytes);
    vValues_.expectText(bytes);
    counts_.expectText(bytes);
    connects_.expectText(bytes);
    uvIds_.expectText(bytes);
}

bool ObjLineParser::parseText(const char* begin, const char* end, const char* readable, bool final, const char*& rest)
{
    if (!result_.ok()) {
        return false;
    }
    try {
        return parseTextUnguarded(begin, end, readable, final, rest);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    failAt(line_ + 1, ObjError::OutOfMemory, "out of memory");
    return false;
}

bool ObjLineParser::parseTextUnguarded(const char* begin, const char* end, const char* readable, bool final,
                                       const char*& rest)
{
    // The common statement forms are read in one pass up to the last '\n',
    // at which each of them stops; whatever they do not take whole goes
    // through the general reading, which knows every rule and every end.
    const char* safeEnd = end;
    while (safeEnd != begin && safeEnd[-1] != '\n') {
        --safeEnd;
    }
    const char* line = begin;
    const bool commonForms = !readerTestSettings().generalReadingOnly;
    while (line < safeEnd) {
        if (commonForms) {
            line = takeCommonStatements(line, safeEnd, readable);
            if (line == safeEnd) {
                break;
            }
        }
        const char* next = takeStatement(line, end, final);
        if (next == nullptr) {
            return false;
        }
        if (next == line) {
            rest = line;  // to be read again with the text after it
            return true;
        }
        line = next;
    }
    while (line != end) {
        // After the last '\n': a line without one, or a lone CR's lines.
        const char* next = takeStatement(line, end, final);
        if (next == nullptr) {
            return false;
        }
        if (next == line) {
            rest = line;
            return true;
        }
        line = next;
    }
    rest = end;
    return true;
}

namespace {

// What starts a statement of its own: the keywords of the format.
bool isKeyword(const char* begin, const char* end)
{
    static const char* const kKeywords[] = {
        "v",        "vt",       "vn",     "vp",         "f",         "l",      "p",     "g",    "o",    "s",
        "mg",       "usemtl",   "mtllib", "maplib",     "usemap",    "cstype", "deg",   "bmat", "step", "curv",
        "curv2",    "surf",     "parm",   "trim",       "hole",      "scrv",   "sp",    "end",  "con",  "bevel",
        "c_interp", "d_interp", "lod",    "shadow_obj", "trace_obj", "ctech",  "stech", "call", "csh"};
    const std::size_t length = static_cast<std::size_t>(end - begin);
    for (const char* keyword : kKeywords) {
        if (std::strlen(keyword) == length && std::memcmp(keyword, begin, length) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void ObjLineParser::warnIfJoinsStatement(const char* begin, const char* end, std::size_t line)
{
    while (begin != end && isBlank(*begin)) {
        ++begin;
    }
    const char* word = begin;
    while (begin != end && !isBlank(*begin)) {
        ++begin;
    }
    if (isKeyword(word, begin)) {
        joinWarnings_.push_back(ObjWarning{line - 1, "the '\\' at the end of this line joins line " +
                                                         std::to_string(line) + ", a " + std::string(word, begin) +
                                                         " statement, to it"});
    }
}

void ObjLineParser::warnAt(std::size_t line, const std::string& reason)
{
    if (result_.warnings.size() < ObjResult::kWarningsKept) {
        result_.warnings.push_back(ObjWarning{line, reason});
    } else {
        ++result_.warningsNotKept;
    }
}

bool ObjLineParser::tooLong(const char* lineBegin, const char* lineEnd, const char* statementBegin, std::size_t line)
{
    if (static_cast<std::size_t>(lineEnd - lineBegin) <= kMaxLineBytes &&
        static_cast<std::size_t>(lineEnd - statementBegin) <= kMaxLineBytes) {
        return false;
    }
    failAt(line, ObjError::LineTooLong, "line too long");
    return true;
}

const char* ObjLineParser::takeStatement(const char* begin, const char* end, bool final)
{
    const std::size_t linesBefore = line_;
    joined_.clear();
    joinWarnings_.clear();  // a statement left for the next call is read again whole
    const char* p = begin;
    const char* next = begin;
    bool hashes = false;
    for (bool first = true;; first = false) {
        const char* lineEnd = p;
        while (lineEnd != end && *lineEnd != '\n' && *lineEnd != '\r') {
            ++lineEnd;
        }
        if (!final && (lineEnd == end || (*lineEnd == '\r' && lineEnd + 1 == end))) {
            // The line may go on past `end` (or its CR be the first of a CRLF).
            const std::size_t thisLine = line_ + 1;
            line_ = linesBefore;
            return tooLong(p, lineEnd, begin, thisLine) ? nullptr : begin;
        }
        countLine();
        if (lineEnd == end) {
            next = end;
        } else {
            next = lineEnd + (*lineEnd == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n' ? 2 : 1);
        }
        if (tooLong(p, lineEnd, begin, line_)) {
            return nullptr;
        }
        if (std::memchr(p, '\0', static_cast<std::size_t>(lineEnd - p)) != nullptr) {
            failAt(line_, ObjError::NotText, "not an OBJ text file");
            return nullptr;
        }
        const char* comment = p;
        while (comment != lineEnd && !(*comment == '#' && (comment == p || isBlank(comment[-1])))) {
            ++comment;  // a '#' inside a word is data
        }
        // A comment never goes on: what it leaves ends in a blank, if anything.
        const bool continues = comment == lineEnd && lineEnd != p && lineEnd[-1] == '\\';
        const char* contentEnd = continues ? lineEnd - 1 : comment;
        if (!first && std::all_of(p, contentEnd, isBlank) && !continues) {
            break;  // a continuation into an empty line ends there
        }
        if (!first) {
            warnIfJoinsStatement(p, contentEnd, line_);
        }
        hashes = hashes || std::find(p, contentEnd, '#') != contentEnd;
        joined_.insert(joined_.end(), p, contentEnd);
        if (!continues) {
            break;
        }
        if (next == end) {
            if (!final) {
                line_ = linesBefore;  // the next line is still to come
                return begin;
            }
            break;
        }
        joined_.push_back(' ');
        p = next;
    }
    statementLine_ = linesBefore + 1;
    for (const ObjWarning& warning : joinWarnings_) {
        warnAt(warning.line, warning.reason);
    }
    const std::size_t length = joined_.size();
    joined_.resize(length + kStatementPadding);
    const char* text = joined_.data();
    return takeCleanStatement(text, text + length, text + joined_.size(), hashes) ? next : nullptr;
}

bool ObjLineParser::takeCleanStatement(const char* begin, const char* end, const char* readable, bool hashesInWords)
{
    while (begin != end && isBlank(*begin)) {
        ++begin;
    }
    const std::ptrdiff_t length = end - begin;
    if (length == 0) {
        return true;
    }
    const auto keywordEndsAt = [begin, end](std::ptrdiff_t at) {
        return begin + at == end || isBlank(begin[at]) || startsNumber(begin[at]);
    };
    switch (*begin) {
        case 'v':
            if (keywordEndsAt(1)) {
                if (hashesInWords) {
                    parseVertex<true>(begin + 1, end, readable);
                } else {
                    parseVertex<false>(begin + 1, end, readable);
                }
                if (points_.size() > kMaxCount) {
                    fail(ObjError::TooManyItems, "more than 2147483647 v lines");
                }
            } else if (begin[1] == 't' && keywordEndsAt(2)) {
                if (hashesInWords) {
                    parseTextureCoordinate<true>(begin + 2, end, readable);
                } else {
                    parseTextureCoordinate<false>(begin + 2, end, readable);
                }
                if (uValues_.size() > kMaxCount) {
                    fail(ObjError::TooManyItems, "more than 2147483647 vt lines");
                }
            }
            break;
        case 'f':
            if (length == 1 || isBlank(begin[1])) {
                parseFace(begin + 1, end, readable);
            }
            break;
        case 'o':
            if (objects_ != nullptr && (length == 1 || isBlank(begin[1]))) {
                takeObjectName(begin + 1, end);
            }
            break;
        case 'l':
        case 'p':
            if (length == 1 || isBlank(begin[1])) {
                ++(*begin == 'l' ? result_.lineStatements : result_.pointStatements);
            }
            break;
        default:
            break;
    }
    return result_.ok();
}

template <bool kMsvcSpellings>
inline const char* ObjLineParser::scanNumber(const char* p, const char* end, const char* readable, double& value)
{
    if (kMsvcSpellings) {
        if (const char* after = scanMsvcSpelling(p, end, value)) {
            return after;
        }
    }
    return numbers_.scan(p, end, readable, value);
}

template <bool kMsvcSpellings>
void ObjLineParser::parseVertex(const char* p, const char* end, const char* readable)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if ((p = scanNumber<kMsvcSpellings>(p, end, readable, x)) == nullptr ||
        (p = scanNumber<kMsvcSpellings>(p, end, readable, y)) == nullptr ||
        scanNumber<kMsvcSpellings>(p, end, readable, z) == nullptr) {
        fail(ObjError::BadVertex, "v line does not give three numbers");
        return;
    }
    meshcache::CachePoint point;
    point.x = x;
    point.y = y;
    point.z = z;
    points_.push(point);
}

template <bool kMsvcSpellings>
void ObjLineParser::parseTextureCoordinate(const char* p, const char* end, const char* readable)
{
    double u = 0.0;
    double v = 0.0;  // what OBJ means by a missing v
    if ((p = scanNumber<kMsvcSpellings>(p, end, readable, u)) == nullptr) {
        fail(ObjError::BadVertex, "vt line gives no number");
        return;
    }
    scanNumber<kMsvcSpellings>(p, end, readable, v);
    uValues_.push(static_cast<float>(u));
    vValues_.push(static_cast<float>(v));
}

void ObjLineParser::takeObjectName(const char* p, const char* end)
{
    while (p != end && isBlank(*p)) {
        ++p;
    }
    while (end != p && isBlank(end[-1])) {
        --end;
    }
    ++objects_->count;
    if (objects_->names.size() < ObjObjects::kNamesKept) {
        objects_->names.emplace_back(p, end);
    }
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
            if (!scanPlainIndex(q, end, SIZE_MAX, normal)) {
                return false;
            }
        } else {
            if (!scanPlainIndex(q, end, uvCount, uv)) {
                return false;
            }
            if (q != end && *q == '/' && !scanPlainIndex(++q, end, SIZE_MAX, normal)) {
                return false;
            }
        }
    }
    if (q != end && !isBlank(*q)) {
        return false;
    }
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
    const ByteClasses classes = classifyBytes(p, end, 32);
    const auto slashAt = [&classes](int at) { return ((classes.slashes >> at) & 1u) != 0; };
    int at = runLength(classes.digits, 0);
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
    p += at;
    return true;
}
#endif

}  // namespace

bool ObjLineParser::parseFace(const char* p, const char* end, const char* readable)
{
    while (end != p && isBlank(end[-1])) {
        --end;
    }
    const std::size_t vertexCount = piece_ != nullptr ? kMaxCount : points_.size();
    const std::size_t uvCount = piece_ != nullptr ? kMaxCount : uValues_.size();
    std::size_t corners = 0;
    for (;;) {
        while (p != end && isBlank(*p)) {
            ++p;
        }
        if (p == end) {
            break;
        }
        std::int32_t vertexId = 0;
        std::int32_t uvId = -1;
#if OBJREADER_WIDE_SCAN
        const bool plain = readable - p >= kCornerReadable
                               ? scanPlainCornerWide(p, end, vertexCount, uvCount, vertexId, uvId)
                               : scanPlainCorner(p, end, vertexCount, uvCount, vertexId, uvId);
#else
        static_cast<void>(readable);  // the narrow scan reads no further than the line
        const bool plain = scanPlainCorner(p, end, vertexCount, uvCount, vertexId, uvId);
#endif
        if (plain) {
            uvId = uvId < 0 ? kNoUv : uvId;  // the plain forms give -1 without vt
        } else if (!parseCorner(p, end, vertexId, uvId)) {
            return false;
        }
        connects_.push(vertexId);
        if (uvId != kNoUv) {
            pushUvId(uvId);  // in a piece, a relative one may be below 0 for now
        }
        ++corners;
        if (p != end && *p == '#') {
            break;  // the rest is a comment
        }
    }
    if (corners < 3) {
        // No mesh can hold such a polygon: a cache with one would never play back.
        fail(ObjError::TooFewCorners, "face line has fewer than three corners");
        return false;
    }
    if (connects_.size() > kMaxCount) {
        fail(ObjError::TooManyItems, "more than 2147483647 face corners");
        return false;
    }
    counts_.push(static_cast<std::int32_t>(corners));
    return true;
}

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
        if (hasNormal && !scanIndex(p, end, normal)) {
            return failCorner(corner, end);
        }
    }
    if (p != end && !isBlank(*p) && *p != '#') {
        return failCorner(corner, end);  // a '#' right after a number starts a comment, as strtol stops there
    }
    std::int32_t normalId = 0;
    uvId = kNoUv;
    return resolveIndex(vertex, IndexKind::Vertex, vertexId) && (!hasUv || resolveIndex(uv, IndexKind::Uv, uvId)) &&
           (!hasNormal || resolveIndex(normal, IndexKind::Normal, normalId));
}

bool ObjLineParser::scanIndex(const char*& p, const char* end, IndexToken& token)
{
    const char* q = p;
    token.begin = q;
    token.negative = q != end && *q == '-';
    if (q != end && (*q == '-' || *q == '+')) {
        ++q;  // one sign, as strtol takes it
    }
    const char* digits = q;
    std::uint64_t magnitude = 0;
    bool tooLarge = false;
    for (; q != end && isDigit(*q); ++q) {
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
    if (token.tooLarge) {
        return failIndex(token, kind, " is out of range");
    }
    if (token.magnitude == 0) {
        return failIndex(token, kind, "");
    }
    if (kind == IndexKind::Normal) {
        // Normals are not read, so there is nothing to check their ids against.
        return true;
    }
    const bool isVertex = kind == IndexKind::Vertex;
    const std::size_t readSoFar = isVertex ? points_.size() : uValues_.size();
    if (piece_ != nullptr) {
        // Counted from the piece's start for now; moved when the lines
        // before it are known.
        id = token.negative ? static_cast<std::int32_t>(static_cast<std::int64_t>(readSoFar) - token.magnitude)
                            : static_cast<std::int32_t>(token.magnitude - 1u);
        if (token.negative) {
            (isVertex ? piece_->relativeVertexCorners : piece_->relativeUvCorners).push_back(connects_.size());
        }
        return true;
    }
    if (token.negative) {
        if (token.magnitude > readSoFar) {
            return failIndex(token, kind,
                             std::string(" names no ") + (isVertex ? "v" : "vt") + " line (only " +
                                 std::to_string(readSoFar) + " before this face)");
        }
        id = static_cast<std::int32_t>(readSoFar - token.magnitude);
        return true;
    }
    id = static_cast<std::int32_t>(token.magnitude - 1u);
    if (token.magnitude > readSoFar) {
        std::vector<ForwardReference>& forward = isVertex ? forwardVertices_ : forwardUvs_;
        if (forward.empty() || token.magnitude > forward.back().index) {
            forward.push_back(ForwardReference{statementLine_, token.magnitude});
        }
    }
    return true;
}

bool ObjLineParser::finish()
{
    if (!result_.ok()) {
        return false;
    }
    uvIds_.fillTo(connects_.size(), -1);
    if (piece_ != nullptr) {
        return true;  // indices are checked once the pieces are put together
    }
    // Each list rises strictly, so the first entry above the final count is
    // the first line that refers to a line the file does not have.
    const auto firstUnbacked = [](const std::vector<ForwardReference>& forward,
                                  std::size_t count) -> const ForwardReference* {
        const auto it = std::upper_bound(forward.begin(), forward.end(), count,
                                         [](std::size_t c, const ForwardReference& r) { return c < r.index; });
        return it == forward.end() ? nullptr : &*it;
    };
    const ForwardReference* vertex = firstUnbacked(forwardVertices_, points_.size());
    const ForwardReference* uv = firstUnbacked(forwardUvs_, uValues_.size());
    if (uv != nullptr && uValues_.size() == 0 && vertex == nullptr) {
        // UV ids are kept, never used to place a point: where nothing at all
        // backs them, the mesh is whole without them.
        warnAt(uv->line, "UV index " + std::to_string(uv->index) +
                             " names no vt line (the file has none): the faces are read without UVs");
        uvIds_.truncate(0);
        uvIds_.fillTo(connects_.size(), -1);
        uv = nullptr;
    }
    if (vertex != nullptr && (uv == nullptr || vertex->line <= uv->line)) {
        result_.error = ObjError::BadIndex;
        result_.line = vertex->line;
        result_.reason = "vertex index " + std::to_string(vertex->index) + " names no v line (the file has " +
                         std::to_string(points_.size()) + ")";
    } else if (uv != nullptr) {
        result_.error = ObjError::BadIndex;
        result_.line = uv->line;
        result_.reason = "UV index " + std::to_string(uv->index) + " names no vt line (the file has " +
                         std::to_string(uValues_.size()) + ")";
    }
    return result_.ok();
}

void ObjLineParser::fail(ObjError error, const std::string& reason)
{
    failAt(statementLine_, error, reason);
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

bool ObjLineParser::failCorner(const char* begin, const char* lineEnd)
{
    const char* end = begin;
    while (end != lineEnd && !isBlank(*end)) {
        ++end;
    }
    fail(ObjError::BadCorner, "corner '" + quoted(begin, end) + "' is not v, v/vt, v//vn or v/vt/vn");
    return false;
}

bool ObjLineParser::failIndex(const IndexToken& token, IndexKind kind, const std::string& what)
{
    fail(ObjError::BadIndex, std::string(kindName(kind)) + " index " + quoted(token.begin, token.end) + what);
    return false;
}

}  // namespace objreader::detail
