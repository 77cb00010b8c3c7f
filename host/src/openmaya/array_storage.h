// The storage of the API's arrays, in plain C memory: a block sized to the
// smallest power of two that holds the length, so the capacity need not be
// stored beside the pointer and the length.
#pragma once

#include <stddef.h>

namespace host {

// Makes `storage` (a malloc'd block or NULL, holding `oldLength` elements of
// `elementSize` bytes) fit `newLength`; elements up to the shorter length are
// kept. False, and nothing changed, when the memory cannot be had.
bool resizeArrayStorage(void*& storage, unsigned int oldLength, unsigned int newLength, size_t elementSize);

}  // namespace host
