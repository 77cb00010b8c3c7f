/*
 * Decides whether a frame's polygon data forms a mesh and words the reason when it does not.
 * whyNoMesh checks the corners of each polygon, then their sum, then the vertex ids; it returns
 * the first failure, or an empty string for a mesh.
 */
#include "meshcache/mesh_rule.h"

namespace meshcache {

std::string tooFewCorners(std::uint64_t polygon, std::int64_t corners)
{
    return "polygon " + std::to_string(polygon) + " has " + std::to_string(corners) + " corners, fewer than " +
           std::to_string(kFewestCorners);
}

std::string cornersDoNotAddUp(std::int64_t sum, std::uint64_t faceVertices)
{
    return "polygon sizes add up to " + std::to_string(sum) + ", but the file holds " + std::to_string(faceVertices) +
           " face vertices";
}

std::string vertexIdOutOfRange(std::int64_t id, std::uint64_t faceVertex, std::uint64_t pointCount)
{
    // With 8 points the range reads "0..7"; with none, 0 - 1 would wrap, so it says "none".
    const std::string points = pointCount > 0 ? "0.." + std::to_string(pointCount - 1) : "none";
    return "vertex id " + std::to_string(id) + " of face vertex " + std::to_string(faceVertex) + " is out of range (" +
           points + ")";
}

std::string whyNoMesh(const CacheFrame& frame)
{
    // Summed in 64 bits, since int32 counts can add up past int32.
    std::int64_t corners = 0;
    for (std::size_t i = 0; i < frame.polygonCounts.size(); ++i) {
        if (frame.polygonCounts[i] < kFewestCorners)
            return tooFewCorners(i, frame.polygonCounts[i]);
        corners += frame.polygonCounts[i];
    }
    if (corners != static_cast<std::int64_t>(frame.polygonConnects.size()))
        return cornersDoNotAddUp(corners, frame.polygonConnects.size());
    // A frame with no polygons and no face vertices passes, whatever its points.
    for (std::size_t i = 0; i < frame.polygonConnects.size(); ++i) {
        const std::int32_t id = frame.polygonConnects[i];
        if (id < 0 || static_cast<std::size_t>(id) >= frame.points.size())
            return vertexIdOutOfRange(id, i, frame.points.size());
    }
    return std::string();
}

}  // namespace meshcache
