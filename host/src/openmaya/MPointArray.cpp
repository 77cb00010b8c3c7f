// Plain C memory only. The capacity is not stored: it is the smallest power
// of two that holds the length, so appends stay amortised constant.
#include <maya/MPointArray.h>

#include <assert.h>
#include <stdlib.h>
#include <string.h>

#include "openmaya/array_storage.h"

MPointArray::MPointArray() : items_(NULL), length_(0) {}

MPointArray::MPointArray(const MPointArray& other) : items_(NULL), length_(0)
{
    copy(other);
}

MPointArray::MPointArray(unsigned int initialSize, const MPoint& initialValue) : items_(NULL), length_(0)
{
    setLength(initialSize);
    for (unsigned int i = 0; i < initialSize; ++i)
        items_[i] = initialValue;
}

MPointArray::MPointArray(const MPoint src[], unsigned int count) : items_(NULL), length_(0)
{
    setLength(count);
    if (count)
        memcpy(static_cast<void*>(items_), src, count * sizeof(MPoint));
}

MPointArray::~MPointArray()
{
    free(items_);
}

MPointArray& MPointArray::operator=(const MPointArray& other)
{
    if (this != &other)
        copy(other);
    return *this;
}

unsigned int MPointArray::length() const
{
    return length_;
}

MStatus MPointArray::setLength(unsigned int length)
{
    void* storage = items_;
    if (!host::resizeArrayStorage(storage, length_, length, sizeof(MPoint)))
        return MS::kInsufficientMemory;
    items_ = static_cast<MPoint*>(storage);
    for (unsigned int i = length_; i < length; ++i)
        items_[i] = MPoint();
    length_ = length;
    return MS::kSuccess;
}

MStatus MPointArray::clear()
{
    free(items_);
    items_ = NULL;
    length_ = 0;
    return MS::kSuccess;
}

MStatus MPointArray::copy(const MPointArray& source)
{
    if (this == &source)
        return MS::kSuccess;
    const MStatus status = setLength(source.length_);
    if (status && length_)
        memcpy(static_cast<void*>(items_), source.items_, length_ * sizeof(MPoint));
    return status;
}

MStatus MPointArray::append(const MPoint& value)
{
    const MPoint kept = value;  // may be one of our own elements
    const MStatus status = setLength(length_ + 1);
    if (status)
        items_[length_ - 1] = kept;
    return status;
}

MStatus MPointArray::set(const MPoint& value, unsigned int index)
{
    if (index >= length_)
        return MS::kFailure;
    items_[index] = value;
    return MS::kSuccess;
}

MStatus MPointArray::remove(unsigned int index)
{
    if (index >= length_)
        return MS::kFailure;
    memmove(static_cast<void*>(items_ + index), items_ + index + 1, (length_ - index - 1) * sizeof(MPoint));
    return setLength(length_ - 1);
}

MStatus MPointArray::insert(const MPoint& value, unsigned int index)
{
    if (index > length_)
        return MS::kFailure;
    const MPoint kept = value;
    const MStatus status = setLength(length_ + 1);
    if (!status)
        return status;
    memmove(static_cast<void*>(items_ + index + 1), items_ + index, (length_ - index - 1) * sizeof(MPoint));
    items_[index] = kept;
    return MS::kSuccess;
}

MStatus MPointArray::get(MPoint dest[]) const
{
    if (length_)
        memcpy(static_cast<void*>(dest), items_, length_ * sizeof(MPoint));
    return MS::kSuccess;
}

const MPoint& MPointArray::operator[](unsigned int index) const
{
    assert(index < length_);
    return items_[index];
}

MPoint& MPointArray::operator[](unsigned int index)
{
    assert(index < length_);
    return items_[index];
}

MPointArray::MPointArray(const double src[][4], unsigned int count) : items_(NULL), length_(0)
{
    setLength(count);
    for (unsigned int i = 0; i < count; ++i)
        items_[i] = MPoint(src[i][0], src[i][1], src[i][2], src[i][3]);
}

MPointArray::MPointArray(const float src[][4], unsigned int count) : items_(NULL), length_(0)
{
    setLength(count);
    for (unsigned int i = 0; i < count; ++i)
        items_[i] = MPoint(src[i][0], src[i][1], src[i][2], src[i][3]);
}

MStatus MPointArray::append(double x, double y, double z, double w)
{
    return append(MPoint(x, y, z, w));
}

MStatus MPointArray::set(unsigned int index, double x, double y, double z, double w)
{
    return set(MPoint(x, y, z, w), index);
}

MStatus MPointArray::get(double dest[][4]) const
{
    for (unsigned int i = 0; i < length_; ++i) {
        dest[i][0] = items_[i].x;
        dest[i][1] = items_[i].y;
        dest[i][2] = items_[i].z;
        dest[i][3] = items_[i].w;
    }
    return MS::kSuccess;
}

MStatus MPointArray::get(float dest[][4]) const
{
    for (unsigned int i = 0; i < length_; ++i) {
        dest[i][0] = static_cast<float>(items_[i].x);
        dest[i][1] = static_cast<float>(items_[i].y);
        dest[i][2] = static_cast<float>(items_[i].z);
        dest[i][3] = static_cast<float>(items_[i].w);
    }
    return MS::kSuccess;
}
