// An array of float. The elements are stored contiguously, so after
// setLength(n) the range &array[0] .. &array[0] + n may be filled directly.
// It holds a pointer to its storage and the length, as the real class's
// eight bytes do.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>

namespace host {
struct ArrayAccess;
}

class MAPI_OPENMAYA MFloatArray {
public:
    MFloatArray();
    MFloatArray(const MFloatArray& other);
    MFloatArray(unsigned int initialSize, float initialValue = 0);
    MFloatArray(const float src[], unsigned int count);
    ~MFloatArray();
    MFloatArray& operator=(const MFloatArray& other);

    unsigned int length() const;
    MStatus setLength(unsigned int length);
    MStatus clear();
    MStatus copy(const MFloatArray& source);
    MStatus append(float value);
    // kFailure for an index past the end.
    MStatus set(float value, unsigned int index);
    MStatus remove(unsigned int index);
    MStatus insert(float value, unsigned int index);
    // Copies every element into `dest`, which must hold length() of them.
    MStatus get(float dest[]) const;
    // Out-of-range indexing is undefined (asserted in debug builds).
    float operator[](unsigned int index) const;
    float& operator[](unsigned int index);

private:
    friend struct host::ArrayAccess;
    float* items_;
    unsigned int length_;
};
