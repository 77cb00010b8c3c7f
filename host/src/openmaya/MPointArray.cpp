/*
 * Copies points between a vector and caller-owned rows of four numbers, and edits that vector by
 * index. Each index is checked before anything changes, so a refused edit leaves the array as it
 * was.
 */
#include <maya/MPointArray.h>

#include <ostream>

MPointArray::MPointArray(const double src[][4], unsigned int count)
{
    // Reserving first avoids regrowth in the loop. The source must hold at least count rows, and a
    // count of 0 reads none.
    items_.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
        items_.emplace_back(src[i][0], src[i][1], src[i][2], src[i][3]);
}

MPointArray::MPointArray(const float src[][4], unsigned int count)
{
    items_.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
        items_.emplace_back(src[i][0], src[i][1], src[i][2], src[i][3]);
}

MStatus MPointArray::set(const MPoint& p, unsigned int index)
{
    if (index >= items_.size())
        return MS::kFailure;
    items_[index] = p;
    return MS::kSuccess;
}

MStatus MPointArray::set(unsigned int index, double x, double y, double z, double w)
{
    return set(MPoint(x, y, z, w), index);
}

MStatus MPointArray::remove(unsigned int index)
{
    if (index >= items_.size())
        return MS::kFailure;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    return MS::kSuccess;
}

MStatus MPointArray::insert(const MPoint& p, unsigned int index)
{
    // The end position is allowed here, unlike in set and remove: with 3 points, index 3 appends
    // and index 4 fails.
    if (index > items_.size())
        return MS::kFailure;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), p);
    return MS::kSuccess;
}

// The caller must supply a row for each stored point, since dest carries no size to check against.
// An empty array writes nothing.
MStatus MPointArray::get(double dest[][4]) const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        dest[i][0] = items_[i].x;
        dest[i][1] = items_[i].y;
        dest[i][2] = items_[i].z;
        dest[i][3] = items_[i].w;
    }
    return MS::kSuccess;
}

MStatus MPointArray::get(float dest[][4]) const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Points hold wider values than the destination, so digits beyond float precision are lost
        // here.
        dest[i][0] = static_cast<float>(items_[i].x);
        dest[i][1] = static_cast<float>(items_[i].y);
        dest[i][2] = static_cast<float>(items_[i].z);
        dest[i][3] = static_cast<float>(items_[i].w);
    }
    return MS::kSuccess;
}

std::ostream& operator<<(std::ostream& os, const MPointArray& array)
{
    os << '[';
    for (unsigned int i = 0; i < array.length(); ++i)
        os << (i ? ", " : "") << array[i];
    return os << ']';
}
