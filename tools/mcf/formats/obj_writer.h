// Writing one cache frame as a Wavefront OBJ file: "v" lines with the points
// at full double precision, "vt" lines with the UVs, and one "f" line per
// polygon, its corners as "v/vt" where the polygon's UV ids all name stored
// UVs and as plain "v" otherwise. The NURBS variant gives its control
// vertices as points only. Reading the result back with the OBJ reader gives
// the same points, UVs and faces.
#pragma once

#include <cstdio>
#include <string>

#include "cli/cache_inspect.h"
#include "meshcache/cache_frame.h"

namespace mcf {

// Precondition: `frame` passed the checks of inspectCacheFile (vertex ids in range,
// polygon sizes adding up to the face-vertex count).
bool writeObj(std::FILE* stream, const meshcache::CacheFrame& frame, CacheVariant variant, std::string& error);

}  // namespace mcf
