// The rule a frame's topology must keep for the host to make a mesh of it:
// every polygon has at least 3 corners, the polygon sizes add up to the
// face-vertex count, and every vertex id names one of the points. The
// sentences that say how a frame breaks it, so that every program that
// checks says it alike.
#pragma once

#include <cstdint>
#include <string>

#include "meshcache/cache_frame.h"

namespace meshcache {

constexpr std::int32_t kFewestCorners = 3;

// "polygon 4 has 2 corners, fewer than 3"
std::string tooFewCorners(std::uint64_t polygon, std::int64_t corners);
// "polygon sizes add up to 7, but the file holds 8 face vertices"
std::string cornersDoNotAddUp(std::int64_t sum, std::uint64_t faceVertices);
// "vertex id 9 of face vertex 3 is out of range (0..7)"
std::string vertexIdOutOfRange(std::int64_t id, std::uint64_t faceVertex, std::uint64_t pointCount);

// How `frame` breaks the rule first, or "" when it keeps it. UV ids play no
// part in making the mesh.
std::string whyNoMesh(const CacheFrame& frame);

}  // namespace meshcache
