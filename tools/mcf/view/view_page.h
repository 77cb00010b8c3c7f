// The page behind `mcf view`, bundled from tools/view at build time: the
// viewer with three.js inlined, and one marker where the frames go.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mcf {

extern const char kViewPage[];
extern const std::size_t kViewPageSize;

// The page with `data` (JSON) in place of its marker.
std::string viewPageWith(std::string_view data);

// The page alone, without the frames (the size every page starts from).
std::size_t viewPageBaseSize();

}  // namespace mcf
