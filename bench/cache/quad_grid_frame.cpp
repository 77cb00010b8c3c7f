/*
 * Builds a square grid of quads as a cache frame in memory, with the same result for the same
 * size. The polygons are laid out first, as corner ids counted row by row; the points and UVs are
 * then appended in that same order, so each id finds its point.
 */
#include "quad_grid_frame.h"

#include <cstddef>
#include <cstdint>

namespace meshcache_bench {

meshcache::CacheFrame quadGridFrame(int quadsPerSide)
{
    const int side = quadsPerSide + 1;
    // Both factors are widened before multiplying, so the product is not limited to the range of
    // int.
    const std::size_t quads = static_cast<std::size_t>(quadsPerSide) * static_cast<std::size_t>(quadsPerSide);
    const std::size_t pointCount = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);

    meshcache::CacheFrame frame;
    frame.polygonCounts.assign(quads, 4);
    frame.polygonConnects.reserve(4 * quads);
    for (int row = 0; row < quadsPerSide; ++row) {
        for (int column = 0; column < quadsPerSide; ++column) {
            const std::int32_t corner = row * side + column;
            // The corners go around the quad. With 2 quads per side, side is 3, and row 1, column
            // 0 gives corner 3 and the ids 3, 4, 7, 6.
            frame.polygonConnects.insert(frame.polygonConnects.end(),
                                         {corner, corner + 1, corner + side + 1, corner + side});
        }
    }
    frame.uvIds = frame.polygonConnects;  // one UV per point

    frame.points.reserve(pointCount);
    frame.uValues.reserve(pointCount);
    frame.vValues.reserve(pointCount);
    const double scale = 1.0 / quadsPerSide;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const double u = column * scale;
            const double v = row * scale;
            // The height is a saddle, 0.25 * (u * u - v * v), from -0.25 to 0.25. The first point,
            // with u = v = 0, has height 0.
            frame.points.push_back({u * 10.0, 0.25 * (u - v) * (u + v), v * -10.0, 1.0});
            frame.uValues.push_back(static_cast<float>(u));
            frame.vValues.push_back(static_cast<float>(v));
        }
    }
    return frame;
}

}  // namespace meshcache_bench
