// An array of int. The elements are stored contiguously, so after
// setLength(n) the range &array[0] .. &array[0] + n may be filled directly.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>

#include <cassert>
#include <iosfwd>
#include <vector>

class MIntArray {
public:
    MIntArray() = default;
    MIntArray(const MIntArray& other) = default;
    MIntArray& operator=(const MIntArray& other) = default;
    // Moves keep a frame read into scratch arrays from being copied again
    // when it replaces a node's members.
    MIntArray(MIntArray&& other) noexcept = default;
    MIntArray& operator=(MIntArray&& other) noexcept = default;
    MIntArray(unsigned int initialSize, int initialValue = 0) : items_(initialSize, initialValue) {}
    MIntArray(const int src[], unsigned int count) : items_(src, src + count) {}
    ~MIntArray() = default;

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
    MStatus append(int value)
    {
        items_.push_back(value);
        return MS::kSuccess;
    }
    MStatus set(int value, unsigned int index);
    // kFailure for an index past the end.
    MStatus remove(unsigned int index);
    MStatus insert(int value, unsigned int index);
    // Copies every element into `dest`, which must hold length() of them.
    MStatus get(int dest[]) const;

    int operator[](unsigned int index) const
    {
        assert(index < items_.size());
        return items_[index];
    }
    int& operator[](unsigned int index)
    {
        assert(index < items_.size());
        return items_[index];
    }

private:
    std::vector<int> items_;
};

std::ostream& operator<<(std::ostream& os, const MIntArray& array);
