#include <maya/MPoint.h>

#include <math.h>

const MPoint MPoint::origin;

double MPoint::distanceTo(const MPoint& other) const
{
    return (*this - other).length();
}

MPoint& MPoint::cartesianize()
{
    // (2, 4, 6, 2) becomes (1, 2, 3, 1); with w at 0 nothing changes.
    if (w != 0.0) {
        x /= w;
        y /= w;
        z /= w;
        w = 1.0;
    }
    return *this;
}
