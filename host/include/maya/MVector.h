// A direction or offset in space: three doubles.
#pragma once

#include <maya/MTypes.h>

class MAPI_OPENMAYA MVector {
public:
    // Relies on the member initialisers at the end of the class, so a default vector is (0, 0, 0)
    // and not indeterminate.
    MVector() = default;
    MVector(double xx, double yy, double zz = 0.0) : x(xx), y(yy), z(zz) {}
    MVector(const double d[3]) : x(d[0]), y(d[1]), z(d[2]) {}

    // Index 0 is x and 1 is y; every other index falls through to z, with no range check.
    double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }

    MVector operator+(const MVector& o) const { return MVector(x + o.x, y + o.y, z + o.z); }
    MVector operator-(const MVector& o) const { return MVector(x - o.x, y - o.y, z - o.z); }
    MVector operator-() const { return MVector(-x, -y, -z); }
    MVector operator*(double s) const { return MVector(x * s, y * s, z * s); }
    MVector operator/(double s) const { return MVector(x / s, y / s, z / s); }
    MVector& operator+=(const MVector& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    MVector& operator-=(const MVector& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    MVector& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Dot product.
    double operator*(const MVector& o) const { return x * o.x + y * o.y + z * o.z; }
    // Cross product.
    MVector operator^(const MVector& o) const
    {
        // The order of operands sets the sign: (1,0,0) ^ (0,1,0) gives (0,0,1), and swapping them
        // gives (0,0,-1). In C++ ^ binds more loosely than + and ==, so put it in parentheses
        // inside larger expressions.
        return MVector(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    // Exact comparison without a tolerance: vectors that differ only by rounding are unequal.
    bool operator==(const MVector& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const MVector& o) const { return !(*this == o); }

    double length() const;
    MVector normal() const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The member operator takes the scalar on the right only; this one allows 2.0 * v.
inline MVector operator*(double s, const MVector& v)
{
    return v * s;
}
