/*
 * Edits a float array by index, copies it out in bulk and prints it. An index out of range gives
 * kFailure and leaves the array unchanged.
 */
#include <maya/MFloatArray.h>

#include <algorithm>
#include <ostream>

MStatus MFloatArray::set(float value, unsigned int index)
{
    if (index >= items_.size())
        return MS::kFailure;
    items_[index] = value;
    return MS::kSuccess;
}

MStatus MFloatArray::remove(unsigned int index)
{
    if (index >= items_.size())
        return MS::kFailure;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    return MS::kSuccess;
}

MStatus MFloatArray::insert(float value, unsigned int index)
{
    // The length itself is a valid index and appends: with 3 items, 3 is accepted and 4 fails.
    if (index > items_.size())
        return MS::kFailure;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), value);
    return MS::kSuccess;
}

MStatus MFloatArray::get(float dest[]) const
{
    // No size is passed, so dest must have room for length() floats.
    std::copy(items_.begin(), items_.end(), dest);
    return MS::kSuccess;
}

std::ostream& operator<<(std::ostream& os, const MFloatArray& array)
{
    os << '[';
    for (unsigned int i = 0; i < array.length(); ++i)
        os << (i ? ", " : "") << array[i];
    return os << ']';
}
