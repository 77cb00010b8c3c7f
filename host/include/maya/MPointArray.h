// An array of MPoint. The elements are stored contiguously, so after
// setLength(n) the range &array[0] .. &array[0] + n may be filled directly.
#pragma once

#include <maya/MTypes.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>

#include <cassert>
#include <iosfwd>
#include <vector>

class MPointArray {
public:
    MPointArray() = default;
    MPointArray(const MPointArray& other) = default;
    MPointArray& operator=(const MPointArray& other) = default;
    // Moves keep a frame read into scratch arrays from being copied again
    // when it replaces a node's members.
    MPointArray(MPointArray&& other) noexcept = default;
    MPointArray& operator=(MPointArray&& other) noexcept = default;
    MPointArray(unsigned int initialSize, const MPoint& initialValue = MPoint()) : items_(initialSize, initialValue) {}
    MPointArray(const MPoint src[], unsigned int count) : items_(src, src + count) {}
    MPointArray(const double src[][4], unsigned int count);
    MPointArray(const float src[][4], unsigned int count);
    ~MPointArray() = default;

    unsigned int length() const { return static_cast<unsigned int>(items_.size()); }
    MStatus setLength(unsigned int length)
    {
        items_.resize(length);
        return MS::kSuccess;
    }
    MStatus clear()
    {
        items_.clear();
        return MS::kSuccess;
    }
    MStatus append(const MPoint& p)
    {
        items_.push_back(p);
        return MS::kSuccess;
    }
    MStatus append(double x, double y, double z = 0.0, double w = 1.0)
    {
        items_.push_back(MPoint(x, y, z, w));
        return MS::kSuccess;
    }
    MStatus set(const MPoint& p, unsigned int index);
    MStatus set(unsigned int index, double x, double y, double z = 0.0, double w = 1.0);
    // kFailure for an index past the end.
    MStatus remove(unsigned int index);
    MStatus insert(const MPoint& p, unsigned int index);
    // Copies every point into `dest`, which must hold length() rows.
    MStatus get(double dest[][4]) const;
    MStatus get(float dest[][4]) const;

    const MPoint& operator[](unsigned int index) const
    {
        assert(index < items_.size());
        return items_[index];
    }
    MPoint& operator[](unsigned int index)
    {
        assert(index < items_.size());
        return items_[index];
    }

private:
    std::vector<MPoint> items_;
};

std::ostream& operator<<(std::ostream& os, const MPointArray& array);
