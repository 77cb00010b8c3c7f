// Reads the OBJ subset that converts to one mesh cache frame: `v` points,
// `vt` texture coordinates and `f` faces (corners v, v/vt, v//vn, v/vt/vn;
// negative indices are relative). Everything else is skipped. Knows nothing
// of the host.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "meshcache/cache_frame.h"

namespace objreader {

struct ObjResult {
    bool ok = true;
    std::size_t line = 0;  // 1-based line of the first error (0 when ok)
    std::string reason;    // e.g. "vertex index 0 is not allowed"

    explicit operator bool() const { return ok; }
};

// On success `frame` holds the points, UVs (narrowed to float), polygon counts,
// vertex ids and UV ids (-1 for a corner without vt) in file order. On failure
// `frame` is unspecified and nothing should be written from it.
ObjResult readObj(std::FILE* stream, meshcache::CacheFrame& frame);
ObjResult readObj(std::string_view text, meshcache::CacheFrame& frame);

}  // namespace objreader
