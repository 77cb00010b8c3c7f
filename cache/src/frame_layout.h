// Where each section of a file lies, worked out from its header in 64 bits
// before anything is allocated or read.
#pragma once

#include <cstdint>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_status.h"

namespace meshcache {
namespace detail {

struct SectionExtent {
    CacheSection section = CacheSection::None;
    std::int32_t count = 0;
    std::uint64_t bytes = 0;
    std::uint64_t end = 0;  // offset just past the section, counted from the end of the header
};

// The four sections in file order: polygon counts, face vertices, points, UVs.
struct FrameLayout {
    SectionExtent sections[4];

    const SectionExtent& extent(CacheSection section) const;
    // The section that holds byte `offset` (counted from the end of the header).
    CacheSection sectionAt(std::uint64_t offset) const;
};

// Refuses a negative count in any of the four fields, and any section up to
// and including `last` whose bytes, counted from the end of the header, or
// whose destination would not fit size_t.
CacheStatus layoutOf(const CacheHeader& header, CacheSection last, FrameLayout& layout);

// With `available` bytes after the header: the first section up to `last`
// that the stream cannot hold whole. A stream that ends exactly where the UV
// section begins holds no UVs (`uvsHeld` false) and is still whole.
CacheStatus checkHeld(const FrameLayout& layout, CacheSection last, std::uint64_t available, bool& uvsHeld);

}  // namespace detail
}  // namespace meshcache
