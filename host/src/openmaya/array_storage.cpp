#include "openmaya/array_storage.h"

#include <stdint.h>
#include <stdlib.h>

namespace host {

namespace {

// 0 for 0, else the smallest power of two not below n; 0 when none fits.
size_t capacityFor(unsigned int n)
{
    if (n == 0)
        return 0;
    size_t capacity = 1;
    while (capacity < n) {
        if (capacity > SIZE_MAX / 2)
            return 0;
        capacity *= 2;
    }
    return capacity;
}

}  // namespace

bool resizeArrayStorage(void*& storage, unsigned int oldLength, unsigned int newLength, size_t elementSize)
{
    const size_t oldCapacity = capacityFor(oldLength);
    const size_t newCapacity = capacityFor(newLength);
    if (newLength == 0) {
        free(storage);
        storage = NULL;
        return true;
    }
    if (newCapacity == 0 || newCapacity > SIZE_MAX / elementSize)
        return false;
    if (storage && newCapacity == oldCapacity)
        return true;
    void* resized = realloc(storage, newCapacity * elementSize);
    if (!resized)
        return false;
    storage = resized;
    return true;
}

}  // namespace host
