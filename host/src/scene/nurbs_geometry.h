// NURBS surface geometry: a grid of control vertices with its degrees,
// forms and knots.
#pragma once

#include <maya/MPoint.h>

#include <vector>

namespace host {

enum class SurfaceForm {
    Open,
    Closed,
    Periodic
};

struct NurbsGeometry {
    int degreeU = 3;
    int degreeV = 3;
    int cvsU = 0;
    int cvsV = 0;
    SurfaceForm formU = SurfaceForm::Open;
    SurfaceForm formV = SurfaceForm::Open;
    std::vector<double> knotsU;  // cvsU + degreeU - 1 knots
    std::vector<double> knotsV;
    std::vector<MPoint> cvs;  // cvs[u * cvsV + v]

    int spansU() const { return cvsU - degreeU; }
    int spansV() const { return cvsV - degreeV; }
};

// The most patches a plane may have in one direction, to keep its arrays
// small and every count well inside an int.
constexpr int kMaxPlanePatches = 2000;
constexpr int kMaxDegree = 7;

// A flat open surface in the XZ plane facing +Y, centred at the origin:
// `width` along X (U runs from -X to +X), `length` along Z (V runs from +Z
// to -Z), with patchesU x patchesV spans (1..kMaxPlanePatches) of the given
// degree (1..kMaxDegree). The CVs sit at the knots' Greville abscissae, so
// the surface is parametrised evenly: (patchesU + degree) x (patchesV +
// degree) CVs.
NurbsGeometry makeNurbsPlane(double width, double length, int patchesU, int patchesV, int degree);

}  // namespace host
