// Writing one cache frame as a Wavefront OBJ file: "v" lines with the points
// at full double precision, "vt" lines with the UVs, and one "f" line per
// polygon, its corners as "v/vt" where the polygon's UV ids all name stored
// UVs and as plain "v" otherwise. The faces are smoothed ("s 1"), as a mesh
// cached from a smooth surface was, or carry per-vertex normals. Points no
// polygon uses are named by "l N N" lines, not "p" lines: the importers of
// other packages drop a point that only a "p" line names, and the point
// counts would no longer match the cache. The NURBS variant gives its control
// vertices as points only. Reading the result back with the OBJ reader gives
// the same points, UVs and faces.
#pragma once

#include <cstdio>
#include <string>

#include "cli/cache_inspect.h"
#include "meshcache/cache_frame.h"

namespace mcf {

struct ObjWriteOptions {
    // "vn" lines, one per point: the sum of the area-weighted normals of the
    // polygons around it, made unit length (0 0 0 where those cancel out),
    // and corners as v//vn or v/vt/vn.
    bool normals = false;
};

// Precondition: `frame` passed the checks of inspectCacheFile (vertex ids in range,
// polygon sizes adding up to the face-vertex count).
bool writeObj(std::FILE* stream, const meshcache::CacheFrame& frame, CacheVariant variant,
              const ObjWriteOptions& options, std::string& error);

}  // namespace mcf
