// Plain C memory only. The capacity is not stored: it is the smallest power
// of two that holds the length, so appends stay amortised constant.
#include <maya/MFloatArray.h>

#include <assert.h>
#include <stdlib.h>
#include <string.h>

#include "openmaya/array_storage.h"

MFloatArray::MFloatArray() : items_(NULL), length_(0) {}

MFloatArray::MFloatArray(const MFloatArray& other) : items_(NULL), length_(0)
{
    copy(other);
}

MFloatArray::MFloatArray(unsigned int initialSize, float initialValue) : items_(NULL), length_(0)
{
    setLength(initialSize);
    for (unsigned int i = 0; i < initialSize; ++i)
        items_[i] = initialValue;
}

MFloatArray::MFloatArray(const float src[], unsigned int count) : items_(NULL), length_(0)
{
    setLength(count);
    if (count)
        memcpy(static_cast<void*>(items_), src, count * sizeof(float));
}

MFloatArray::~MFloatArray()
{
    free(items_);
}

MFloatArray& MFloatArray::operator=(const MFloatArray& other)
{
    if (this != &other)
        copy(other);
    return *this;
}

unsigned int MFloatArray::length() const
{
    return length_;
}

MStatus MFloatArray::setLength(unsigned int length)
{
    void* storage = items_;
    if (!host::resizeArrayStorage(storage, length_, length, sizeof(float)))
        return MS::kInsufficientMemory;
    items_ = static_cast<float*>(storage);
    for (unsigned int i = length_; i < length; ++i)
        items_[i] = 0;
    length_ = length;
    return MS::kSuccess;
}

MStatus MFloatArray::clear()
{
    free(items_);
    items_ = NULL;
    length_ = 0;
    return MS::kSuccess;
}

MStatus MFloatArray::copy(const MFloatArray& source)
{
    if (this == &source)
        return MS::kSuccess;
    const MStatus status = setLength(source.length_);
    if (status && length_)
        memcpy(static_cast<void*>(items_), source.items_, length_ * sizeof(float));
    return status;
}

MStatus MFloatArray::append(float value)
{
    const float kept = value;  // may be one of our own elements
    const MStatus status = setLength(length_ + 1);
    if (status)
        items_[length_ - 1] = kept;
    return status;
}

MStatus MFloatArray::set(float value, unsigned int index)
{
    if (index >= length_)
        return MS::kFailure;
    items_[index] = value;
    return MS::kSuccess;
}

MStatus MFloatArray::remove(unsigned int index)
{
    if (index >= length_)
        return MS::kFailure;
    memmove(static_cast<void*>(items_ + index), items_ + index + 1, (length_ - index - 1) * sizeof(float));
    return setLength(length_ - 1);
}

MStatus MFloatArray::insert(float value, unsigned int index)
{
    if (index > length_)
        return MS::kFailure;
    const float kept = value;
    const MStatus status = setLength(length_ + 1);
    if (!status)
        return status;
    memmove(static_cast<void*>(items_ + index + 1), items_ + index, (length_ - index - 1) * sizeof(float));
    items_[index] = kept;
    return MS::kSuccess;
}

MStatus MFloatArray::get(float dest[]) const
{
    if (length_)
        memcpy(static_cast<void*>(dest), items_, length_ * sizeof(float));
    return MS::kSuccess;
}

float MFloatArray::operator[](unsigned int index) const
{
    assert(index < length_);
    return items_[index];
}

float& MFloatArray::operator[](unsigned int index)
{
    assert(index < length_);
    return items_[index];
}
