#include <maya/MVector.h>

#include <cmath>

double MVector::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

MVector MVector::normal() const
{
    const double len = length();
    return len > 0.0 ? *this / len : *this;
}
