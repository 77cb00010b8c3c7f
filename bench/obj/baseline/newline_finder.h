// Finds the line ends of a block one after the other. Where memory past the
// block's end is the caller's, newlines are found 64 bytes at a time as a
// bit mask, so that a line costs a few bit operations instead of a search
// of its own.
#pragma once

#include <cstdint>
#include <cstring>

#include "digit_runs.h"

namespace objbaseline::detail {

class NewlineFinder {
public:
    // Lines of [begin, end); memory up to `readable` (at or after `end`) may
    // be loaded.
#if OBJREADER_WIDE_SCAN
    NewlineFinder(const char* begin, const char* end, const char* readable)
        : window_(begin), end_(end), readable_(readable), mask_(windowMask())
    {}
#else
    NewlineFinder(const char* begin, const char* end, const char* /*readable*/) : window_(begin), end_(end) {}
#endif

    // The next '\n' before `end`, or nullptr when there is none.
    const char* next()
    {
#if OBJREADER_WIDE_SCAN
        while (mask_ == 0) {
            window_ += kWindow;
            if (window_ >= end_) {
                return nullptr;
            }
            mask_ = windowMask();
        }
        const char* newline = window_ + countTrailingZeros(mask_);
        mask_ &= mask_ - 1;
        return newline;
#else
        const void* newline = std::memchr(window_, '\n', static_cast<std::size_t>(end_ - window_));
        if (newline == nullptr) {
            return nullptr;
        }
        window_ = static_cast<const char*>(newline) + 1;
        return static_cast<const char*>(newline);
#endif
    }

private:
#if OBJREADER_WIDE_SCAN
    static constexpr std::ptrdiff_t kWindow = 64;

    // Newlines of the window that lie before `end`.
    std::uint64_t windowMask() const
    {
        const std::ptrdiff_t inBlock = end_ - window_;
        std::uint64_t mask = 0;
        if (readable_ - window_ >= kWindow) {
            const __m128i newline = _mm_set1_epi8('\n');
            for (int offset = 0; offset < kWindow; offset += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window_ + offset));
                mask |= bitsOf(_mm_cmpeq_epi8(bytes, newline)) << offset;
            }
        } else {
            const std::ptrdiff_t count = inBlock < kWindow ? inBlock : kWindow;
            for (std::ptrdiff_t i = 0; i < count; ++i) {
                mask |= static_cast<std::uint64_t>(window_[i] == '\n') << i;
            }
        }
        return inBlock >= kWindow ? mask : mask & ((std::uint64_t{1} << inBlock) - 1);
    }
#endif

    const char* window_;  // where the search stands
    const char* end_;
#if OBJREADER_WIDE_SCAN
    const char* readable_;
    std::uint64_t mask_;  // newlines of the window not yet returned
#endif
};

}  // namespace objbaseline::detail
