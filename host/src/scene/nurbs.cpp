/*
 * Builds a flat NURBS plane from its size, patch counts and degree. Each direction is worked out
 * alone, first its knots and then the places of its CVs from averages of those knots, and the two
 * sets of places are combined into the grid. The surface forms keep their default, Open.
 */
#include "nurbs_geometry.h"

#include <cassert>

namespace host {

namespace {

// Uniform knots clamped at both ends with multiplicity `degree`, the form
// the host uses: spans + 2 * degree - 1 values.
std::vector<double> clampedKnots(int spans, int degree)
{
    std::vector<double> knots;
    knots.reserve(static_cast<std::size_t>(spans + 2 * degree - 1));
    knots.insert(knots.end(), static_cast<std::size_t>(degree), 0.0);
    for (int i = 1; i < spans; ++i) {
        knots.push_back(static_cast<double>(i));
    }
    // Two spans of degree 3 give 0 0 0 1 2 2 2, which is 2 + 2 * 3 - 1 = 7 knots.
    knots.insert(knots.end(), static_cast<std::size_t>(degree), static_cast<double>(spans));
    return knots;
}

// Where each CV lies along its direction, 0..1: the average of the
// `degree` knots that start at its index.
std::vector<double> grevilleAbscissae(const std::vector<double>& knots, int cvCount, int degree, int spans)
{
    std::vector<double> places;
    places.reserve(static_cast<std::size_t>(cvCount));
    for (int i = 0; i < cvCount; ++i) {
        double sum = 0.0;
        for (int k = 0; k < degree; ++k) {
            sum += knots[static_cast<std::size_t>(i + k)];
        }
        // Those seven knots give five CVs with averages 0, 1/3, 1, 5/3 and 2; dividing by the 2
        // spans yields 0, 1/6, 1/2, 5/6 and 1.
        places.push_back(sum / degree / spans);
    }
    return places;
}

}  // namespace

NurbsGeometry makeNurbsPlane(double width, double length, int patchesU, int patchesV, int degree)
{
    assert(patchesU >= 1 && patchesU <= kMaxPlanePatches);
    assert(patchesV >= 1 && patchesV <= kMaxPlanePatches);
    assert(degree >= 1 && degree <= kMaxDegree);

    NurbsGeometry plane;
    plane.degreeU = degree;
    plane.degreeV = degree;
    plane.cvsU = patchesU + degree;
    plane.cvsV = patchesV + degree;
    plane.knotsU = clampedKnots(patchesU, degree);
    plane.knotsV = clampedKnots(patchesV, degree);

    const std::vector<double> alongU = grevilleAbscissae(plane.knotsU, plane.cvsU, degree, patchesU);
    const std::vector<double> alongV = grevilleAbscissae(plane.knotsV, plane.cvsV, degree, patchesV);
    plane.cvs.reserve(static_cast<std::size_t>(plane.cvsU) * static_cast<std::size_t>(plane.cvsV));
    // U has to be the outer loop to match the cvs[u * cvsV + v] layout.
    for (double u : alongU) {
        for (double v : alongV) {
            plane.cvs.emplace_back((u - 0.5) * width, 0.0, (0.5 - v) * length);
        }
    }
    return plane;
}

}  // namespace host
