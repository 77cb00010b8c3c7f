// An array of int. The elements are stored contiguously, so after
// setLength(n) the range &array[0] .. &array[0] + n may be filled directly.
// It holds a pointer to its storage and the length, as the real class's
// eight bytes do.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>

namespace host {
struct ArrayAccess;
}

class MAPI_OPENMAYA MIntArray {
public:
    MIntArray();
    MIntArray(const MIntArray& other);
    MIntArray(unsigned int initialSize, int initialValue = 0);
    MIntArray(const int src[], unsigned int count);
    ~MIntArray();
    MIntArray& operator=(const MIntArray& other);

    unsigned int length() const;
    MStatus setLength(unsigned int length);
    MStatus clear();
    MStatus copy(const MIntArray& source);
    MStatus append(int value);
    // kFailure for an index past the end.
    MStatus set(int value, unsigned int index);
    MStatus remove(unsigned int index);
    MStatus insert(int value, unsigned int index);
    // Copies every element into `dest`, which must hold length() of them.
    MStatus get(int dest[]) const;
    // Out-of-range indexing is undefined (asserted in debug builds).
    int operator[](unsigned int index) const;
    int& operator[](unsigned int index);

private:
    friend struct host::ArrayAccess;
    int* items_;
    unsigned int length_;
};
