// A point in homogeneous coordinates: x, y, z and w (1 for a plain point).
#pragma once

#include <maya/MTypes.h>
#include <maya/MVector.h>

class MAPI_OPENMAYA MPoint {
public:
    MPoint() = default;
    MPoint(double xx, double yy, double zz = 0.0, double ww = 1.0) : x(xx), y(yy), z(zz), w(ww) {}
    MPoint(const double d[4]) : x(d[0]), y(d[1]), z(d[2]), w(d[3]) {}
    MPoint(const MVector& v) : x(v.x), y(v.y), z(v.z), w(1.0) {}

    // An index above 2 falls through to w, so 7 reads w instead of failing.
    double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    // (4, 0, 0, 2) minus (1, 0, 0, 1) gives x = 3, although the first point lies at x = 2.
    MVector operator-(const MPoint& o) const { return MVector(x - o.x, y - o.y, z - o.z); }
    MPoint operator+(const MVector& v) const { return MPoint(x + v.x, y + v.y, z + v.z, w); }
    MPoint operator-(const MVector& v) const { return MPoint(x - v.x, y - v.y, z - v.z, w); }
    MPoint& operator+=(const MVector& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    MPoint& operator-=(const MVector& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    // Exact, with w included: (2, 0, 0, 2) differs from (1, 0, 0, 1), the same position.
    bool operator==(const MPoint& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const MPoint& o) const { return !(*this == o); }

    double distanceTo(const MPoint& other) const;
    // Divides x, y and z by w (w becomes 1); unchanged when w is 0.
    MPoint& cartesianize();

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    static const MPoint origin;
};
