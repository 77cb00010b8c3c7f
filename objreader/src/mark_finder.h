// Finds the first byte from a place on that stops the reader's plain reading
// of a line: a line end ('\n', '\r'), NUL, '#' (a comment may start) or
// '\\' (the line may go on). Most lines hold none of them but their '\n'.
#pragma once

#include <cstdint>
#include <cstring>

#include "digit_runs.h"

namespace objreader::detail {

inline bool isMark(char c)
{
    return c == '\n' || c == '\r' || c == '\0' || c == '#' || c == '\\';
}

// The first mark at or after `p`; there must be one before `readable`.
// Where 16 bytes are readable, they are tested at once.
inline const char* findMark(const char* p, const char* readable)
{
#if OBJREADER_WIDE_SCAN
    while (readable - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lineEnd =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
        const __m128i other = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('#'))),
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
        const std::uint64_t mask = bitsOf(_mm_or_si128(lineEnd, other));
        if (mask != 0) {
            return p + countTrailingZeros(mask);
        }
        p += 16;
    }
#else
    static_cast<void>(readable);
#endif
    while (!isMark(*p)) {
        ++p;
    }
    return p;
}

}  // namespace objreader::detail
