// Finds, one after the other, the bytes of a block that stop the reader's
// fast path: line ends ('\n', '\r'), NUL, '#' (a comment may start) and '\\'
// (a line may continue). Most lines hold none of them but their '\n', so a
// line costs a few bit operations instead of a search of its own. Where
// memory past the block's end is the caller's, the bytes are found 64 at a
// time as a bit mask.
#pragma once

#include <cstdint>
#include <cstring>

#include "digit_runs.h"

namespace objreader::detail {

inline bool isMark(char c) {
    return c == '\n' || c == '\r' || c == '\0' || c == '#' || c == '\\';
}

class MarkFinder {
public:
    // Marks of [begin, end); memory up to `readable` (at or after `end`) may
    // be loaded.
#if OBJREADER_WIDE_SCAN
    MarkFinder(const char* begin, const char* end, const char* readable)
        : window_(begin), end_(end), readable_(readable), mask_(windowMask()) {}
#else
    MarkFinder(const char* begin, const char* end, const char* /*readable*/) : at_(begin), end_(end) {}
#endif

    // The next mark before `end`, or nullptr when there is none.
    const char* next() {
#if OBJREADER_WIDE_SCAN
        while (mask_ == 0) {
            window_ += kWindow;
            if (window_ >= end_) {
                return nullptr;
            }
            mask_ = windowMask();
        }
        const char* mark = window_ + countTrailingZeros(mask_);
        mask_ &= mask_ - 1;
        return mark;
#else
        while (at_ != end_ && !isMark(*at_)) {
            ++at_;
        }
        if (at_ == end_) {
            return nullptr;
        }
        return at_++;
#endif
    }

    // Goes on from `p` (at or after the last mark returned), as if the marks
    // before it had been taken.
    void restartAt(const char* p) {
#if OBJREADER_WIDE_SCAN
        window_ = p;
        mask_ = p < end_ ? windowMask() : 0;
#else
        at_ = p;
#endif
    }

private:
#if OBJREADER_WIDE_SCAN
    static constexpr std::ptrdiff_t kWindow = 64;

    // Marks of the window that lie before `end`.
    std::uint64_t windowMask() const {
        const std::ptrdiff_t inBlock = end_ - window_;
        std::uint64_t mask = 0;
        if (readable_ - window_ >= kWindow) {
            for (int offset = 0; offset < kWindow; offset += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window_ + offset));
                const __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
                const __m128i other = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('#'))),
                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
                mask |= bitsOf(_mm_or_si128(lineEnd, other)) << offset;
            }
        } else {
            const std::ptrdiff_t count = inBlock < kWindow ? inBlock : kWindow;
            for (std::ptrdiff_t i = 0; i < count; ++i) {
                mask |= static_cast<std::uint64_t>(isMark(window_[i])) << i;
            }
        }
        return inBlock >= kWindow ? mask : mask & ((std::uint64_t{1} << inBlock) - 1);
    }
#endif

#if OBJREADER_WIDE_SCAN
    const char* window_;  // where the search stands
    const char* end_;
    const char* readable_;
    std::uint64_t mask_;  // marks of the window not yet returned
#else
    const char* at_;
    const char* end_;
#endif
};

}  // namespace objreader::detail
