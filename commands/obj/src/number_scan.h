// Scanning one floating-point number at a time out of a line, with the
// result a C library's strtod gives (in the "C" locale) for the same text:
// the same value bit for bit and the same end of the number. Plain decimal
// numbers take the fast path; hexadecimal, infinity and NaN spellings go
// through strtod itself, which defines them.
#pragma once

#include <string>
#include <system_error>

#include <fast_float/fast_float.h>

namespace objreader::detail {

// White space as the "C" locale's isspace has it: blank, \t, \n, \v, \f, \r.
inline bool isCSpace(char c) {
    return c == ' ' || static_cast<unsigned char>(c - '\t') < 5u;
}

inline bool isDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10u;
}

class NumberScanner {
public:
    // Skips white space from `p`, then reads the longest number strtod would
    // read there, never looking at `end` or beyond. Returns the position
    // after the number, or nullptr (leaving `value` alone) when strtod would
    // convert nothing.
    const char* scan(const char* p, const char* end, double& value) {
        while (p != end && isCSpace(*p)) {
            ++p;
        }
        // The sign is taken here so that the paths below see unsigned text:
        // fast_float refuses a '+', and negating is exact, NaN included.
        bool negative = false;
        if (p != end && (*p == '-' || *p == '+')) {
            negative = *p == '-';
            ++p;
        }
        if (p == end) {
            return nullptr;
        }
        double magnitude = 0.0;
        const char* after = nullptr;
        const bool hex = p[0] == '0' && end - p > 1 && (p[1] == 'x' || p[1] == 'X');
        if ((isDigit(*p) && !hex) || *p == '.') {
            const fast_float::from_chars_result r = fast_float::from_chars(p, end, magnitude);
            if (r.ec != std::errc()) {
                return nullptr;
            }
            after = r.ptr;
        } else if (hex || isSpelledOutStart(*p)) {
            after = scanWithStrtod(p, end, magnitude);
            if (after == nullptr) {
                return nullptr;
            }
        } else {
            return nullptr;
        }
        value = negative ? -magnitude : magnitude;
        return after;
    }

private:
    static bool isSpelledOutStart(char c) { return c == 'i' || c == 'I' || c == 'n' || c == 'N'; }

    // strtod on a NUL-terminated copy of the text up to the next white space
    // (no number spans white space), which also bounds what strtod can see.
    const char* scanWithStrtod(const char* p, const char* end, double& magnitude);

    // Kept across calls so that only a longer spelled-out number than any
    // before allocates.
    std::string scratch_;
};

}  // namespace objreader::detail
