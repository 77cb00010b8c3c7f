// Cache frame files written and read back with the cache library itself.
#pragma once

#include <string>
#include <vector>

#include "meshcache/cache_frame.h"

namespace testsupport {

// Writes `frame` into `path`; a test failure when it can't.
void writeFrame(const std::string& path, const meshcache::CacheFrame& frame);
// The file read back; a test failure when it does not read whole.
meshcache::CacheFrame readFrame(const std::string& path);

// Equal value for value, w too.
bool samePoints(const std::vector<meshcache::CachePoint>& a, const std::vector<meshcache::CachePoint>& b);
// Every array equal: counts, ids, points and UVs.
bool sameFrame(const meshcache::CacheFrame& a, const meshcache::CacheFrame& b);

// A strip of `quads` quads over two rows of quads + 1 points, every point
// with a UV of its own. `lift` tilts it along the strip: two lifts give two
// frames of one topology. Large counts make every section larger than any
// stream buffer.
meshcache::CacheFrame quadStrip(int quads, double lift = 0.0);

}  // namespace testsupport
