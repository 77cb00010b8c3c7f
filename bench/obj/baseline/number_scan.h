// Scanning one floating-point number at a time out of a line, with the
// result a C library's strtod gives (in the "C" locale) for the same text:
// the same value bit for bit and the same end of the number. The form
// exporters write takes an inline fast path; other decimal forms go through
// fast_float, and hexadecimal, infinity and NaN spellings through strtod
// itself, which defines them.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>

#include "digit_runs.h"
#include "force_inline.h"

namespace objbaseline::detail {

// White space as the "C" locale's isspace has it: blank, \t, \n, \v, \f, \r.
inline bool isCSpace(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') < 5u;
}

class NumberScanner {
public:
    // Skips white space from `p`, then reads the longest number strtod would
    // read there, never taking anything at or past `end`; memory up to
    // `readable` (at or after `end`) may be loaded. Returns the position
    // after the number, or nullptr (leaving `value` alone) when strtod would
    // convert nothing.
    OBJREADER_FORCE_INLINE const char* scan(const char* p, const char* end, const char* readable, double& value)
    {
#if OBJREADER_WIDE_SCAN && defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
        // A single blank before a short decimal, the form of almost every
        // number, is the only case worth inlining into the line readers.
        if (readable - p >= kWideReadable + 2 && end - p >= 2 && *p == ' ') {
            const bool negative = p[1] == '-';
            double magnitude = 0.0;
            const char* after = scanShortDecimal(p + 1 + static_cast<int>(negative), end, magnitude, kPow10);
            if (after != nullptr) {
                value = withSign(magnitude, negative);
                return after;
            }
        }
#endif
        return scanOutOfLine(p, end, readable, value);
    }

private:
    static constexpr double kPow10[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                          1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

    // Signs come at random in real files: arithmetic, not a branch.
    // Negating is exact.
    static double withSign(double magnitude, bool negative)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &magnitude, sizeof bits);
        bits ^= static_cast<std::uint64_t>(negative) << 63;
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // scan() for everything its inline part does not take.
    const char* scanOutOfLine(const char* p, const char* end, const char* readable, double& value);

    // "123.456", no exponent, with at most 19 digits that make an integer of
    // at most 2^53: then that integer and the power of ten are exact doubles,
    // and one division rounds correctly, as strtod does. nullptr for anything
    // else, including what a 'x' or an exponent follows. Where doubles are
    // evaluated in a wider format (x87) the division would round twice, so
    // there the general path does all of it.
    static const char* scanPlainDecimal(const char* p, const char* end, const char* readable, double& magnitude)
    {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
#if OBJREADER_WIDE_SCAN
        if (readable - p >= kWideReadable) {
            return scanShortDecimal(p, end, magnitude, kPow10);  // nullptr: the general path decides
        }
#else
        (void)readable;
#endif
        constexpr int kMaxDigits = 19;  // below 2^64: counting cannot overflow
        std::uint64_t mantissa = 0;
        int digits = 0;
        const char* q = appendDigits(p, end, mantissa, digits, kMaxDigits);
        int fraction = 0;
        if (q != end && *q == '.') {
            const int before = digits;
            q = appendDigits(q + 1, end, mantissa, digits, kMaxDigits);
            fraction = digits - before;
        }
        if (digits == 0 || digits > kMaxDigits || mantissa > (std::uint64_t{1} << 53)) {
            return nullptr;
        }
        if (q != end && ((*q | 0x20) == 'e' || (*q | 0x20) == 'x')) {
            return nullptr;
        }
        magnitude = static_cast<double>(mantissa) / kPow10[fraction];
        return q;
#else
        (void)p;
        (void)end;
        (void)readable;
        (void)magnitude;
        return nullptr;
#endif
    }

#if OBJREADER_WIDE_SCAN
    // Bytes a short decimal needs readable: the 16 classified, and a word
    // loaded from anywhere among them.
    static constexpr std::ptrdiff_t kWideReadable = 24;

    // A decimal of up to 15 characters, its end found from one classified
    // block of 16 bytes, so that the next number's position is known before
    // this one's value is. Longer ones are left to the general path.
    static const char* scanShortDecimal(const char* p, const char* end, double& magnitude, const double* pow10)
    {
        const ByteClasses classes = classifyBytes(p, end, 16);
        int length = runLength(classes.digits | classes.dots, 0);
        std::uint64_t dots = classes.dots & ((std::uint64_t{1} << length) - 1);
        if ((dots & (dots - 1)) != 0) {
            // A second point ends the number, as it ends strtod's reading.
            const std::uint64_t later = dots & (dots - 1);
            length = countTrailingZeros(later);
            dots &= ~later;
        }
        const int integerDigits = dots != 0 ? countTrailingZeros(dots) : length;
        const int fractionDigits = dots != 0 ? length - integerDigits - 1 : 0;
        if (length >= 16 || integerDigits > 8 || fractionDigits > 8 || integerDigits + fractionDigits == 0) {
            return nullptr;
        }
        if (((classes.inLine >> length) & 1u) != 0 && ((p[length] | 0x20) == 'e' || (p[length] | 0x20) == 'x')) {
            return nullptr;  // an exponent or a hexadecimal number: the general path
        }
        const std::uint64_t integer = integerDigits != 0 ? digitsValue(p, integerDigits) : 0;
        const std::uint64_t fraction = fractionDigits != 0 ? digitsValue(p + integerDigits + 1, fractionDigits) : 0;
        static constexpr std::uint64_t kIntPow10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        // At most 16 digits; below 2^53 unless all 16 are used.
        const std::uint64_t mantissa = integer * kIntPow10[fractionDigits] + fraction;
        if (mantissa > (std::uint64_t{1} << 53)) {
            return nullptr;
        }
        magnitude = static_cast<double>(mantissa) / pow10[fractionDigits];
        return p + length;
    }
#endif

    // Every form strtod reads, from `p` (after white space, at the sign).
    const char* scanAnyForm(const char* p, const char* end, double& value);

    // Kept across calls so that only a longer spelled-out number than any
    // before allocates.
    std::string scratch_;
};

}  // namespace objbaseline::detail
