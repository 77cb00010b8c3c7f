// The polygon primitives of polyCube and polyPlane, with the host's vertex
// order, winding and UV layout.
#pragma once

#include "mesh_geometry.h"

namespace host {

// A box centred at the origin: 8 vertices, 6 quads facing outwards and,
// with UVs, the 14-UV cross layout.
MeshGeometry makeCube(double width, double height, double depth, bool withUVs);

// The most subdivisions of a plane, so that its arrays stay well inside
// what an int can count.
constexpr long long kMaxPlaneFaces = 4000000;

// A plane in XZ facing +Y, centred at the origin: width along X, height
// along Z, sx x sy quads (each at least 1, together at most kMaxPlaneFaces).
// Vertices run row by row from the -X, +Z corner, along X; with UVs each
// vertex has its own UV, (0, 0) at the first vertex and (1, 1) at the last.
MeshGeometry makePlane(double width, double height, int subdivisionsX, int subdivisionsY, bool withUVs);

}  // namespace host
