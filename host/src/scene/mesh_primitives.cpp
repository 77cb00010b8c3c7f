/*
 * Builds the box from fixed tables scaled by its size, and the plane from a computed grid of
 * vertices. Both fill points, counts and connects first, add UVs on request and finish with
 * indexPolygons, which needs the final counts. Without UVs the three UV arrays stay empty.
 */
#include "mesh_primitives.h"

#include <cassert>

namespace host {

namespace {

// Corners of the unit box in the host's order: the +Z face bottom then top,
// the top of the -Z face, then its bottom.
const double kCubeCorners[8][3] = {
    {-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {-0.5, 0.5, 0.5},   {0.5, 0.5, 0.5},
    {-0.5, 0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5},
};

// Front (+Z), top, back, bottom, right (+X), left; counter-clockwise seen
// from outside.
const int kCubeFaces[6][4] = {
    {0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6}, {6, 7, 1, 0}, {1, 7, 5, 3}, {6, 0, 2, 4},
};

// The cross layout: a column of four squares at u 0.375..0.625, with the
// right and left faces beside the bottom square.
const float kCubeUVs[14][2] = {
    {0.375f, 0.0f},  {0.625f, 0.0f}, {0.375f, 0.25f}, {0.625f, 0.25f}, {0.375f, 0.5f},  {0.625f, 0.5f}, {0.375f, 0.75f},
    {0.625f, 0.75f}, {0.375f, 1.0f}, {0.625f, 1.0f},  {0.875f, 0.0f},  {0.875f, 0.25f}, {0.125f, 0.0f}, {0.125f, 0.25f},
};

// Runs parallel to kCubeFaces: same face order, same corner order, so a change to one table needs
// the same change in the other. A vertex can have several UVs where the layout is cut: vertex 1
// uses UV 1 on the front and right faces but UV 9 on the bottom.
const int kCubeFaceUVs[6][4] = {
    {0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6}, {6, 7, 9, 8}, {1, 10, 11, 3}, {12, 0, 2, 13},
};

}  // namespace

MeshGeometry makeCube(double width, double height, double depth, bool withUVs)
{
    MeshGeometry cube;
    cube.points.reserve(8);
    for (const auto& corner : kCubeCorners) {
        cube.points.emplace_back(corner[0] * width, corner[1] * height, corner[2] * depth);
    }
    cube.polygonCounts.assign(6, 4);
    cube.polygonConnects.reserve(24);
    for (const auto& face : kCubeFaces) {
        cube.polygonConnects.insert(cube.polygonConnects.end(), face, face + 4);
    }
    if (withUVs) {
        cube.u.reserve(14);
        cube.v.reserve(14);
        for (const auto& uv : kCubeUVs) {
            cube.u.push_back(uv[0]);
            cube.v.push_back(uv[1]);
        }
        cube.uvIds.reserve(24);
        for (const auto& face : kCubeFaceUVs) {
            cube.uvIds.insert(cube.uvIds.end(), face, face + 4);
        }
    }
    indexPolygons(cube);
    return cube;
}

MeshGeometry makePlane(double width, double height, int subdivisionsX, int subdivisionsY, bool withUVs)
{
    // The caller must keep these limits, because asserts vanish in release builds: zero
    // subdivisions would divide by zero below, and too many would overflow the int vertex ids.
    assert(subdivisionsX >= 1 && subdivisionsY >= 1);
    assert(static_cast<long long>(subdivisionsX) * subdivisionsY <= kMaxPlaneFaces);
    const int columns = subdivisionsX + 1;
    const int rows = subdivisionsY + 1;

    MeshGeometry plane;
    plane.points.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    if (withUVs) {
        plane.u.reserve(plane.points.capacity());
        plane.v.reserve(plane.points.capacity());
    }
    for (int row = 0; row < rows; ++row) {
        // Dividing the index, instead of adding up a step, makes the last row exactly 1, so the
        // far edge lies at exactly -height / 2.
        const double alongZ = static_cast<double>(row) / subdivisionsY;
        for (int column = 0; column < columns; ++column) {
            const double alongX = static_cast<double>(column) / subdivisionsX;
            plane.points.emplace_back((alongX - 0.5) * width, 0.0, (0.5 - alongZ) * height);
            if (withUVs) {
                plane.u.push_back(static_cast<float>(alongX));
                plane.v.push_back(static_cast<float>(alongZ));
            }
        }
    }

    const std::size_t faces = static_cast<std::size_t>(subdivisionsX) * static_cast<std::size_t>(subdivisionsY);
    plane.polygonCounts.assign(faces, 4);
    plane.polygonConnects.reserve(faces * 4);
    for (int row = 0; row < subdivisionsY; ++row) {
        for (int column = 0; column < subdivisionsX; ++column) {
            const int first = row * columns + column;
            // Along +X, then towards -Z, which makes the quad face +Y. With 2 x 1 subdivisions
            // there are 3 columns, and the second quad is 1, 2, 5, 4.
            const int quad[4] = {first, first + 1, first + 1 + columns, first + columns};
            plane.polygonConnects.insert(plane.polygonConnects.end(), quad, quad + 4);
        }
    }
    if (withUVs) {
        // UVs were pushed in step with the points, so UV ids equal vertex ids.
        plane.uvIds = plane.polygonConnects;
    }
    indexPolygons(plane);
    return plane;
}

}  // namespace host
