#include <maya/MVector.h>

#include <math.h>

double MVector::length() const
{
    return sqrt(x * x + y * y + z * z);
}

MVector MVector::normal() const
{
    const double len = length();
    return len > 0.0 ? *this / len : *this;
}
