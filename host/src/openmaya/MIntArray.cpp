/*
 * Provides index-checked edits, copying out and printing for the integers in items_; a bad index
 * gives kFailure and changes nothing.
 */
#include <maya/MIntArray.h>

#include <algorithm>
#include <ostream>

MStatus MIntArray::set(int value, unsigned int index)
{
    if (index >= items_.size())
        return MS::kFailure;
    items_[index] = value;
    return MS::kSuccess;
}

MStatus MIntArray::remove(unsigned int index)
{
    if (index >= items_.size())
        return MS::kFailure;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    return MS::kSuccess;
}

MStatus MIntArray::insert(int value, unsigned int index)
{
    // An index equal to the length is allowed and appends.
    if (index > items_.size())
        return MS::kFailure;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), value);
    return MS::kSuccess;
}

// No size is passed, so dest must have room for length() integers.
MStatus MIntArray::get(int dest[]) const
{
    std::copy(items_.begin(), items_.end(), dest);
    return MS::kSuccess;
}

std::ostream& operator<<(std::ostream& os, const MIntArray& array)
{
    os << '[';
    for (unsigned int i = 0; i < array.length(); ++i)
        os << (i ? ", " : "") << array[i];
    return os << ']';
}
