// Plain C memory only. The capacity is not stored: it is the smallest power
// of two that holds the length, so appends stay amortised constant.
#include <maya/MIntArray.h>

#include <assert.h>
#include <stdlib.h>
#include <string.h>

#include "openmaya/array_storage.h"

MIntArray::MIntArray() : items_(NULL), length_(0) {}

// The members start as NULL and 0 because copy() goes through setLength(), which reads both as the
// existing array.
MIntArray::MIntArray(const MIntArray& other) : items_(NULL), length_(0)
{
    copy(other);
}

MIntArray::MIntArray(unsigned int initialSize, int initialValue) : items_(NULL), length_(0)
{
    setLength(initialSize);
    for (unsigned int i = 0; i < initialSize; ++i)
        items_[i] = initialValue;
}

MIntArray::MIntArray(const int src[], unsigned int count) : items_(NULL), length_(0)
{
    setLength(count);
    // memcpy() must not be given a null pointer even for zero bytes, so an empty source skips it.
    if (count)
        memcpy(static_cast<void*>(items_), src, count * sizeof(int));
}

MIntArray::~MIntArray()
{
    free(items_);
}

MIntArray& MIntArray::operator=(const MIntArray& other)
{
    if (this != &other)
        copy(other);
    return *this;
}

unsigned int MIntArray::length() const
{
    return length_;
}

MStatus MIntArray::setLength(unsigned int length)
{
    void* storage = items_;
    // Works on a copy of the pointer, so items_ and length_ keep their values when the resize
    // fails.
    if (!host::resizeArrayStorage(storage, length_, length, sizeof(int)))
        return MS::kInsufficientMemory;
    items_ = static_cast<int*>(storage);
    // Only new elements are zeroed: growing from 2 to 5 clears elements 2, 3 and 4, and shrinking
    // clears none. length_ must still hold the old length here.
    for (unsigned int i = length_; i < length; ++i)
        items_[i] = 0;
    length_ = length;
    return MS::kSuccess;
}

MStatus MIntArray::clear()
{
    free(items_);
    items_ = NULL;
    length_ = 0;
    return MS::kSuccess;
}

MStatus MIntArray::copy(const MIntArray& source)
{
    if (this == &source)
        return MS::kSuccess;
    const MStatus status = setLength(source.length_);
    if (status && length_)
        memcpy(static_cast<void*>(items_), source.items_, length_ * sizeof(int));
    return status;
}

MStatus MIntArray::append(int value)
{
    const int kept = value;  // may be one of our own elements
    const MStatus status = setLength(length_ + 1);
    if (status)
        items_[length_ - 1] = kept;
    return status;
}

MStatus MIntArray::set(int value, unsigned int index)
{
    if (index >= length_)
        return MS::kFailure;
    items_[index] = value;
    return MS::kSuccess;
}

MStatus MIntArray::remove(unsigned int index)
{
    if (index >= length_)
        return MS::kFailure;
    // Removing index 1 of 4 moves 4 - 1 - 1 = 2 elements down one place. The ranges overlap, hence
    // memmove(), and it has to run before setLength() gives up the last slot.
    memmove(static_cast<void*>(items_ + index), items_ + index + 1, (length_ - index - 1) * sizeof(int));
    return setLength(length_ - 1);
}

MStatus MIntArray::insert(int value, unsigned int index)
{
    // An index equal to the length is allowed and adds at the end.
    if (index > length_)
        return MS::kFailure;
    const int kept = value;
    const MStatus status = setLength(length_ + 1);
    if (!status)
        return status;
    // length_ is already the new length: inserting at 1 into 3 elements makes it 4, so 4 - 1 - 1 =
    // 2 elements move up.
    memmove(static_cast<void*>(items_ + index + 1), items_ + index, (length_ - index - 1) * sizeof(int));
    items_[index] = kept;
    return MS::kSuccess;
}

MStatus MIntArray::get(int dest[]) const
{
    // No size is passed, so dest must have room for length() ints.
    if (length_)
        memcpy(static_cast<void*>(dest), items_, length_ * sizeof(int));
    return MS::kSuccess;
}

int MIntArray::operator[](unsigned int index) const
{
    // The check disappears when NDEBUG is defined, so callers must keep index below length()
    // themselves; set() reports a bad index instead.
    assert(index < length_);
    return items_[index];
}

int& MIntArray::operator[](unsigned int index)
{
    assert(index < length_);
    return items_[index];
}
