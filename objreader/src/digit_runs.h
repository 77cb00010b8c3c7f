// Reading runs of decimal digits several bytes at a time, so that numbers of
// varying length cost no mispredicted branch per digit.
//
// Two kinds of bound: a line ends at `end`, and nothing at or after `end` is
// ever taken as part of it; but where the caller knows that memory up to a
// further `readable` bound is its own (the reader's block buffer, or the rest
// of a text in memory), whole words are loaded up to that bound and the
// bytes past `end` masked out.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && (defined(__GNUC__) || defined(__clang__))
#define OBJREADER_DIGITS_SWAR 1
#else
#define OBJREADER_DIGITS_SWAR 0
#endif

#if OBJREADER_DIGITS_SWAR && defined(__x86_64__)
#include <emmintrin.h>
#define OBJREADER_WIDE_SCAN 1  // SSE2 is part of every x86-64 processor
#else
#define OBJREADER_WIDE_SCAN 0
#endif

namespace objreader::detail {

inline bool isDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10u;
}

#if OBJREADER_DIGITS_SWAR
inline std::uint64_t load8(const char* p)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
}

// Eight digits, each byte already reduced to 0..9 with the first digit in the
// lowest byte, to their value.
inline std::uint64_t eightDigitsValue(std::uint64_t digits)
{
    digits = digits * 10u + (digits >> 8);
    const std::uint64_t mask = 0x000000FF000000FFull;
    return ((digits & mask) * 0x000F424000000064ull + ((digits >> 16) & mask) * 0x0000271000000001ull) >> 32;
}

// The value of the n digits (1 to 8) at `p`; eight bytes must be readable.
inline std::uint64_t digitsValue(const char* p, int n)
{
    return eightDigitsValue((load8(p) ^ 0x3030303030303030ull) << (64 - 8 * n));
}

inline int countTrailingZeros(std::uint64_t x)
{
    return __builtin_ctzll(x);
}
#endif

// Appends the digits starting at `p` to `value` (value * 10^n + digits) and
// returns the position after them; `count` grows by their number n. Only
// `maxCount` digits in all are worth reading: past that `count` exceeds it
// and `value` and the result are meaningless, as the caller then gives up.
inline const char* appendDigits(const char* p, const char* end, std::uint64_t& value, int& count, int maxCount)
{
#if OBJREADER_DIGITS_SWAR
    static constexpr std::uint64_t kPow10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    while (end - p >= 8) {
        const std::uint64_t reduced = load8(p) ^ 0x3030303030303030ull;  // digits become 0..9
        // A byte's top bit is set unless it was a digit: 0..9 stays below
        // 0x80 after adding 0x76, and the masking keeps carries in the byte.
        const std::uint64_t nonDigits =
            (((reduced & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | reduced) & 0x8080808080808080ull;
        if (nonDigits == 0) {
            value = value * kPow10[8] + eightDigitsValue(reduced);
            count += 8;
            p += 8;
            if (count > maxCount) {
                return p;
            }
            continue;
        }
        const int n = countTrailingZeros(nonDigits) >> 3;
        if (n != 0) {
            value = value * kPow10[n] + eightDigitsValue(reduced << (64 - 8 * n));
            count += n;
            p += n;
        }
        return p;
    }
#endif
    for (; p != end && isDigit(*p); ++p) {
        if (++count <= maxCount) {
            value = value * 10u + static_cast<std::uint64_t>(*p - '0');
        }
    }
    return p;
}

#if OBJREADER_WIDE_SCAN
// Which of 16 bytes at `p` are digits, dots, slashes, blanks or tabs, one
// bit per byte. Bytes at or past `end` are none of these.
struct ByteClasses {
    std::uint64_t digits = 0;
    std::uint64_t dots = 0;
    std::uint64_t slashes = 0;
    std::uint64_t separators = 0;  // blank or tab
    std::uint64_t inLine = 0;
};

inline std::uint64_t bitsOf(__m128i bytes)
{
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes)));
}

// `count` is 16 or 32; at least `count` bytes at `p` must be readable.
inline ByteClasses classifyBytes(const char* p, const char* end, int count)
{
    ByteClasses classes;
    for (int offset = 0; offset < count; offset += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset));
        const __m128i reduced = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(reduced, _mm_set1_epi8(9)), reduced);
        const __m128i dot = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
        const __m128i slash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'));
        const __m128i separator =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
        classes.digits |= bitsOf(digit) << offset;
        classes.dots |= bitsOf(dot) << offset;
        classes.slashes |= bitsOf(slash) << offset;
        classes.separators |= bitsOf(separator) << offset;
    }
    const std::ptrdiff_t length = end - p;
    classes.inLine = length >= count ? (std::uint64_t{1} << count) - 1 : (std::uint64_t{1} << length) - 1;
    classes.digits &= classes.inLine;
    classes.dots &= classes.inLine;
    classes.slashes &= classes.inLine;
    classes.separators &= classes.inLine;
    return classes;
}

// Length of the run of set bits from bit `from` on (bits past 63 are clear).
inline int runLength(std::uint64_t bits, int from)
{
    return countTrailingZeros(~(bits >> from));
}
#endif

}  // namespace objreader::detail
