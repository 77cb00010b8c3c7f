/*
 * Reads the number forms that need more than a plain run of decimal digits. scanOutOfLine tries
 * the plain decimal once more after skipping white space, then hands over to scanAnyForm, which
 * picks fast_float or strtod by the first characters. scanMsvcSpelling stands apart and is called
 * by neither. Each scanner returns the position after the number, or nullptr with `value`
 * untouched; what follows the number is left for the caller to judge.
 */
#include "number_scan.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include <fast_float/fast_float.h>

namespace objreader::detail {

namespace {

// "inf", "infinity", "nan" and "nan(...)" in any case: the rest of what
// strtod reads. Tested before strtod is called, as every "vn" line comes
// this way.
bool isSpelledOut(const char* p, const char* end)
{
    if (end - p < 3) {
        return false;
    }
    // Setting bit 0x20 turns an ASCII capital into its small letter, and no other byte becomes one
    // of the letters compared below.
    const char a = static_cast<char>(p[0] | 0x20);
    const char b = static_cast<char>(p[1] | 0x20);
    const char c = static_cast<char>(p[2] | 0x20);
    return (a == 'i' && b == 'n' && c == 'f') || (a == 'n' && b == 'a' && c == 'n');
}

// Tests a prefix only, and `word` must be in small letters, since just the text is folded.
bool startsWithWord(const char* p, const char* end, const char* word)
{
    const std::size_t length = std::strlen(word);
    if (static_cast<std::size_t>(end - p) < length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if ((p[i] | 0x20) != word[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Needs its own scan because fast_float would take "1." and stop at the '#'. For example,
// "-1.#IND00" passes the sign, "1.#", "ind" and the two zeros, and gives a NaN with its sign bit
// set.
const char* scanMsvcSpelling(const char* p, const char* end, double& value)
{
    while (p != end && isBlank(*p)) {
        ++p;
    }
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) {
        ++p;
    }
    if (end - p < 3 || p[0] != '1' || p[1] != '.' || p[2] != '#') {
        return nullptr;
    }
    p += 3;
    double magnitude = 0.0;
    if (startsWithWord(p, end, "inf")) {
        magnitude = std::numeric_limits<double>::infinity();
        p += 3;
    } else if (startsWithWord(p, end, "ind")) {
        magnitude = std::numeric_limits<double>::quiet_NaN();
        p += 3;
    } else if (startsWithWord(p, end, "qnan") || startsWithWord(p, end, "snan")) {
        magnitude = std::numeric_limits<double>::quiet_NaN();
        p += 4;
    } else {
        return nullptr;
    }
    // Digits and an exponent after the word are padding from formatted output: they are passed
    // over and do not change the value.
    while (p != end && isDigit(*p)) {
        ++p;
    }
    if (p != end && (*p | 0x20) == 'e') {
        const char* q = p + 1;
        if (q != end && (*q == '+' || *q == '-')) {
            ++q;
        }
        // An 'e' without a digit behind it is not an exponent, so "1.#INFe" ends before the 'e'.
        if (q != end && isDigit(*q)) {
            while (q != end && isDigit(*q)) {
                ++q;
            }
            p = q;
        }
    }
    // copysign sets the sign of a NaN too, which a multiplication would not guarantee.
    value = std::copysign(magnitude, negative ? -1.0 : 1.0);
    return p;
}

const char* NumberScanner::scanOutOfLine(const char* p, const char* end, const char* readable, double& value)
{
    while (p != end && isCSpace(*p)) {
        ++p;
    }
    if (p == end) {
        return nullptr;
    }
    const bool negative = *p == '-';
    double magnitude = 0.0;
    const char* after = scanPlainDecimal(p + static_cast<int>(negative), end, readable, magnitude);
    if (after == nullptr) {
        // `p` still stands on the sign here, as scanAnyForm reads it itself.
        return scanAnyForm(p, end, value);
    }
    value = withSign(magnitude, negative);
    return after;
}

const char* NumberScanner::scanAnyForm(const char* p, const char* end, double& value)
{
    // The sign is taken here so that the paths below see unsigned text:
    // fast_float refuses a '+'.
    bool negative = false;
    // Only one sign is taken: in "+-1" the '-' then matches no branch below, and the result is
    // nullptr.
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end) {
        return nullptr;
    }
    // Hexadecimal must be told apart first, because fast_float would read "0x1F" as 0 and stop at
    // the 'x'.
    const bool hex = p[0] == '0' && end - p > 1 && (p[1] == 'x' || p[1] == 'X');
    double magnitude = 0.0;
    const char* after = nullptr;
    if ((isDigit(*p) && !hex) || *p == '.') {
        const fast_float::from_chars_result r = fast_float::from_chars(p, end, magnitude);
        if (r.ec != std::errc()) {
            return nullptr;
        }
        after = r.ptr;
    } else if (hex || isSpelledOut(p, end)) {
        // strtod on a NUL-terminated copy of the text up to the next white
        // space (no number spans white space), which also bounds what strtod
        // can see.
        const char* stop = p;
        while (stop != end && *stop != '\0' && !isCSpace(*stop)) {
            ++stop;
        }
        // The buffer is a member, so its memory can be used again by later calls.
        scratch_.assign(p, stop);
        const char* copy = scratch_.c_str();
        char* copyEnd = nullptr;
        magnitude = std::strtod(copy, &copyEnd);
        if (copyEnd == copy) {
            return nullptr;
        }
        // The copy starts at `p`, so the length strtod consumed is also the distance in the text:
        // "0x1Fz" gives 31 and ends four characters on, at the 'z'.
        after = p + (copyEnd - copy);
    } else {
        return nullptr;
    }
    value = negative ? -magnitude : magnitude;
    return after;
}

}  // namespace objreader::detail
