// The plain forms of the statements that make up nearly every file, read in
// one pass with nothing but what they hold: "v x y z", "vt u v", "f" with
// positive indices of lines already read, and lines that are skipped. Any
// other form, and every error, is left to the general reading, which then
// reads the statement again from its start.
#include <cfloat>
#include <cstdint>

#include "digit_runs.h"
#include "force_inline.h"
#include "mark_finder.h"
#include "obj_line_parser.h"

namespace objreader::detail {

namespace {

constexpr double kPow10[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                               1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

#if OBJREADER_DIGITS_SWAR
// The run of at most 8 digits at `p`, read as one word (8 bytes must be
// readable): its length (8 when it may go on), and its value when shorter.
inline int shortDigitRun(const char* p, std::uint64_t& value)
{
    const std::uint64_t reduced = load8(p) ^ 0x3030303030303030ull;  // digits become 0..9
    // A byte's top bit is set unless it was a digit: 0..9 stays below 0x80
    // after adding 0x76, and the masking keeps carries in the byte.
    const std::uint64_t nonDigits =
        (((reduced & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | reduced) & 0x8080808080808080ull;
    if (nonDigits == 0) {
        return 8;
    }
    const int n = countTrailingZeros(nonDigits) >> 3;
    value = n == 0 ? 0 : eightDigitsValue(reduced << (64 - 8 * n));
    return n;
}
#endif

// The digits at `p` appended to `value`; `count` gets their number.
inline const char* digitRun(const char* p, const char* readable, std::uint64_t& value, std::ptrdiff_t& count)
{
#if OBJREADER_DIGITS_SWAR
    if (readable - p >= 8) {
        std::uint64_t run = 0;
        const int n = shortDigitRun(p, run);
        if (n < 8) {
            static constexpr std::uint64_t kScale[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
            value = value * kScale[n] + run;
            count = n;
            return p + n;
        }
    }
#else
    static_cast<void>(readable);
#endif
    const char* digits = p;
    while (isDigit(*p)) {
        value = value * 10u + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    count = p - digits;
    return p;
}

#if OBJREADER_WIDE_SCAN
// A common number is found in 16 bytes at once: where it ends is then one
// step, not one per run of digits and its dot, so the next number can be
// started while this one's value is still being worked out. Anything
// unusual is left to the scalar reading below, which decides it: this takes
// only what that would, with the same value.
//
// Bytes that must be readable where a number starts: its 16, and the 8
// loaded for the digits of a part that starts among them.
constexpr std::ptrdiff_t kWideReadable = 32;

inline bool endsToken(char c)
{
    return c == ' ' || c == '\n' || c == '\r';
}

// The value of the n digits (0 to 8) at `p`; eight bytes must be readable.
inline std::uint64_t partValue(const char* p, int n)
{
    return n == 0 ? 0 : digitsValue(p, n);
}

// The integer of a number's `whole` and `fraction` digits (at most 8 each)
// at `digits`, its dot between them. Where they are 8 in all, the dot is
// taken out of the word, and one conversion reads both sides.
OBJREADER_FORCE_INLINE std::uint64_t mantissaOf(const char* digits, int whole, int fraction)
{
    static constexpr std::uint64_t kScale[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const int count = whole + fraction;
    if (count <= 8) {
        const std::uint64_t wholeBytes = whole == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * whole);
        const std::uint64_t joined = (load8(digits) & wholeBytes) | (load8(digits + 1) & ~wholeBytes);
        return eightDigitsValue((joined ^ 0x3030303030303030ull) << (64 - 8 * count));
    }
    return partValue(digits, whole) * kScale[fraction] + partValue(digits + whole + 1, fraction);
}

struct WideNumber {
    bool taken = false;
    const char* end = nullptr;
    double value = 0.0;
};

// [-]digits[.digits] of at most 8 digits each side, ended by a blank or a
// line end within 16 bytes: at most 14 digits, so the integer of all of
// them is exact in a double, as is its power of ten.
OBJREADER_FORCE_INLINE WideNumber wideNumber(const char* p)
{
    WideNumber number;
    const ByteClasses classes = classifyBytes(p, p + 16, 16);
    const int sign = *p == '-' ? 1 : 0;
    const std::uint64_t dots = classes.dots >> sign;
    const int length = runLength(classes.digits | classes.dots, sign);
    if (sign + length >= 16 || !endsToken(p[sign + length])) {
        return number;
    }
    const std::uint64_t partDots = dots & ((std::uint64_t{1} << length) - 1);
    if ((partDots & (partDots - 1)) != 0) {
        return number;  // two dots
    }
    const int whole = partDots == 0 ? length : countTrailingZeros(partDots);
    const int fraction = partDots == 0 ? 0 : length - whole - 1;
    if (whole + fraction == 0 || whole > 8 || fraction > 8) {
        return number;
    }
    const char* digits = p + sign;
    const std::uint64_t mantissa = mantissaOf(digits, whole, fraction);
    const double magnitude = static_cast<double>(mantissa) / kPow10[fraction];
    number.taken = true;
    number.end = digits + length;
    number.value = sign != 0 ? -magnitude : magnitude;
    return number;
}
#endif

// A plain decimal ("-12.375", "0.5", "7") followed by a blank or a line end:
// at most 19 digits making an integer of at most 2^53, so that the integer
// and the power of ten are exact doubles and one division rounds as strtod
// does. nullptr for anything else (an exponent, a 'x', '#', more digits).
// Where doubles are evaluated in a wider format (x87) the division would
// round twice: there every number takes the general path.
OBJREADER_FORCE_INLINE const char* plainDecimal(const char* p, const char* readable, double& value)
{
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
#if OBJREADER_WIDE_SCAN
    if (readable - p >= kWideReadable) {
        const WideNumber number = wideNumber(p);
        if (number.taken) {
            value = number.value;
            return number.end;
        }
    }
#endif
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    std::ptrdiff_t count = 0;
    p = digitRun(p, readable, mantissa, count);
    std::ptrdiff_t fraction = 0;
    if (*p == '.') {
        p = digitRun(p + 1, readable, mantissa, fraction);
        count += fraction;
    }
    const char c = *p;
    if (count == 0 || count > 19 || mantissa > (std::uint64_t{1} << 53) || !(c == ' ' || c == '\n' || c == '\r')) {
        return nullptr;
    }
    const double magnitude = static_cast<double>(mantissa) / kPow10[fraction];
    value = negative ? -magnitude : magnitude;
    return p;
#else
    static_cast<void>(p);
    static_cast<void>(readable);
    static_cast<void>(value);
    return nullptr;
#endif
}

// 1 to 9 digits, so that no overflow is possible. nullptr for anything else.
inline const char* plainIndex(const char* p, const char* readable, std::uint32_t& index)
{
    std::uint64_t value = 0;
    std::ptrdiff_t count = 0;
    p = digitRun(p, readable, value, count);
    if (count == 0 || count > 9) {
        return nullptr;
    }
    index = static_cast<std::uint32_t>(value);
    return p;
}

// A normal's index, which is not read: 1 to 9 digits, not all of them 0.
inline const char* plainNonZeroIndex(const char* p, const char* readable)
{
#if OBJREADER_DIGITS_SWAR
    if (readable - p >= 8) {
        const std::uint64_t reduced = load8(p) ^ 0x3030303030303030ull;
        const std::uint64_t nonDigits =
            (((reduced & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | reduced) & 0x8080808080808080ull;
        if (nonDigits != 0) {
            const int n = countTrailingZeros(nonDigits) >> 3;
            const std::uint64_t digits = reduced & ((std::uint64_t{1} << (8 * n)) - 1);  // n < 8
            return n == 0 || digits == 0 ? nullptr : p + n;
        }
    }
#endif
    std::uint32_t index = 0;
    p = plainIndex(p, readable, index);
    return index == 0 ? nullptr : p;
}

inline const char* skipSpaces(const char* p)
{
    while (*p == ' ') {
        ++p;
    }
    return p;
}

// At the end of a plain line: past its LF or CRLF, or nullptr.
inline const char* afterLineEnd(const char* p)
{
    if (*p == '\n') {
        return p + 1;
    }
    return p[0] == '\r' && p[1] == '\n' ? p + 2 : nullptr;
}

}  // namespace

const char* ObjLineParser::skipPlainLine(const char* line, const char* p, const char* readable)
{
    bool inComment = false;
    for (;;) {
        p = findMark(p, readable);
        const char c = *p;
        if (c == '#') {
            inComment = inComment || p == line || isBlank(p[-1]);
            ++p;
        } else if (c == '\\') {
            ++p;  // data unless it is the last character, as seen at the end
        } else if (c == '\n' || (c == '\r' && p[1] == '\n')) {
            if (!inComment && p != line && p[-1] == '\\') {
                return nullptr;  // the line goes on
            }
            return p + (c == '\n' ? 1 : 2);
        } else {
            return nullptr;  // NUL or a lone CR
        }
    }
}

OBJREADER_FORCE_INLINE const char* ObjLineParser::takeCommonStatement(const char* line, const char* readable)
{
    const char* p = line;
    const char c = *p;
    if (c == 'v') {
        if (p[1] == ' ') {
            return takePlainPoint(line, p + 2, readable);
        }
        if (p[1] == 't' && p[2] == ' ') {
            return takePlainTextureCoordinate(line, p + 3, readable);
        }
        if ((p[1] == 'n' || p[1] == 'p') && p[2] == ' ') {
            return skipPlainLine(line, p + 3, readable);  // normals and parameter points are not read
        }
        return nullptr;
    }
    if (c == 'f') {
        return p[1] == ' ' ? takePlainFace(line, p + 2, readable) : nullptr;
    }
    if (c == '\n') {
        return p + 1;
    }
    if (c == '\r') {
        return p[1] == '\n' ? p + 2 : nullptr;
    }
    // Comments, and every statement but v, vt, f and o (read for its name):
    // a letter, then anything up to the line end.
    const bool letter = static_cast<unsigned char>((c | 0x20) - 'a') < 26u;
    if (!(c == '#' || (letter && c != 'o'))) {
        return nullptr;
    }
    const char* next = skipPlainLine(line, line, readable);
    if (next != nullptr && (c == 'l' || c == 'p') && (isBlank(p[1]) || p[1] == '\n' || p[1] == '\r')) {
        ++(c == 'l' ? result_.lineStatements : result_.pointStatements);
    }
    return next;
}

OBJREADER_FORCE_INLINE const char* ObjLineParser::takePlainPoint(const char* line, const char* p, const char* readable)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    const char* q = plainDecimal(skipSpaces(p), readable, x);
    if (q == nullptr || (q = plainDecimal(skipSpaces(q), readable, y)) == nullptr ||
        (q = plainDecimal(skipSpaces(q), readable, z)) == nullptr || points_.size() >= kMaxCount) {
        return nullptr;
    }
    const char* next = afterLineEnd(q);
    if (next == nullptr && *q == ' ') {
        next = skipPlainLine(line, q, readable);  // w, or a colour: dropped
    }
    if (next == nullptr) {
        return nullptr;
    }
    meshcache::CachePoint point;
    point.x = x;
    point.y = y;
    point.z = z;
    points_.push(point);
    return next;
}

OBJREADER_FORCE_INLINE const char* ObjLineParser::takePlainTextureCoordinate(const char* line, const char* p,
                                                                             const char* readable)
{
    double u = 0.0;
    double v = 0.0;
    const char* q = plainDecimal(skipSpaces(p), readable, u);
    if (q == nullptr || (q = plainDecimal(skipSpaces(q), readable, v)) == nullptr || uValues_.size() >= kMaxCount) {
        return nullptr;
    }
    const char* next = afterLineEnd(q);
    if (next == nullptr && *q == ' ') {
        next = skipPlainLine(line, q, readable);  // w: dropped
    }
    if (next == nullptr) {
        return nullptr;
    }
    uValues_.push(static_cast<float>(u));
    vValues_.push(static_cast<float>(v));
    return next;
}

OBJREADER_FORCE_INLINE const char* ObjLineParser::takePlainFace(const char* line, const char* p, const char* readable)
{
    static_cast<void>(line);
    const std::size_t firstCorner = connects_.size();
    const std::size_t hadUvIds = uvIds_.size();
    // Indices of lines not read yet go the general way, which checks them
    // once the file is read.
    const std::size_t vertexLimit = piece_ != nullptr ? kMaxCount : points_.size();
    const std::size_t uvLimit = piece_ != nullptr ? kMaxCount : uValues_.size();
    const char* q = skipSpaces(p);
    const char* next = nullptr;
    for (;;) {
        std::uint32_t vertex = 0;
        std::uint32_t uv = 0;
        q = plainIndex(q, readable, vertex);
        if (q == nullptr || vertex == 0 || vertex > vertexLimit) {
            break;
        }
        if (*q == '/') {
            ++q;
            if (*q != '/') {
                q = plainIndex(q, readable, uv);
                if (q == nullptr || uv == 0 || uv > uvLimit) {
                    break;
                }
            }
            if (*q == '/') {
                q = plainNonZeroIndex(q + 1, readable);
                if (q == nullptr) {
                    break;
                }
            }
        }
        connects_.push(static_cast<std::int32_t>(vertex - 1u));
        if (uv != 0) {
            pushUvId(static_cast<std::int32_t>(uv - 1u));
        }
        if (*q == ' ') {
            q = skipSpaces(q);
        }
        if ((next = afterLineEnd(q)) != nullptr) {
            const std::size_t corners = connects_.size() - firstCorner;
            if (corners < 3 || connects_.size() > kMaxCount) {
                break;
            }
            counts_.push(static_cast<std::int32_t>(corners));
            return next;
        }
        if (q[-1] != ' ') {
            break;  // a corner runs on into something else
        }
    }
    connects_.truncate(firstCorner);
    if (uvIds_.size() > hadUvIds) {
        uvIds_.truncate(hadUvIds);
    }
    return nullptr;
}

const char* ObjLineParser::takeCommonStatements(const char* line, const char* safeEnd, const char* readable)
{
    while (line < safeEnd) {
        const char* next = takeCommonStatement(line, readable);
        // A line longer than the reader takes is left to the general
        // reading, which refuses it.
        if (next == nullptr || (static_cast<std::size_t>(next - line) > kMaxLineBytes + 1 &&
                                static_cast<std::size_t>(next - line) - (next[-2] == '\r' ? 2 : 1) > kMaxLineBytes)) {
            break;
        }
        countLine();
        line = next;
    }
    return line;
}

}  // namespace objreader::detail
