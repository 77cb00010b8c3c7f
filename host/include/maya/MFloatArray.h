// An array of float. The elements are stored contiguously, so after
// setLength(n) the range &array[0] .. &array[0] + n may be filled directly.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>

#include <cassert>
#include <iosfwd>
#include <vector>

class MFloatArray {
public:
    MFloatArray() = default;
    MFloatArray(const MFloatArray& other) = default;
    MFloatArray& operator=(const MFloatArray& other) = default;
    // Moves keep a frame read into scratch arrays from being copied again
    // when it replaces a node's members.
    MFloatArray(MFloatArray&& other) noexcept = default;
    MFloatArray& operator=(MFloatArray&& other) noexcept = default;
    MFloatArray(unsigned int initialSize, float initialValue = 0) : items_(initialSize, initialValue) {}
    MFloatArray(const float src[], unsigned int count) : items_(src, src + count) {}
    ~MFloatArray() = default;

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
    MStatus append(float value)
    {
        items_.push_back(value);
        return MS::kSuccess;
    }
    MStatus set(float value, unsigned int index);
    // kFailure for an index past the end.
    MStatus remove(unsigned int index);
    MStatus insert(float value, unsigned int index);
    // Copies every element into `dest`, which must hold length() of them.
    MStatus get(float dest[]) const;

    float operator[](unsigned int index) const
    {
        assert(index < items_.size());
        return items_[index];
    }
    float& operator[](unsigned int index)
    {
        assert(index < items_.size());
        return items_[index];
    }

private:
    std::vector<float> items_;
};

std::ostream& operator<<(std::ostream& os, const MFloatArray& array);
