// An array of points. The elements are stored contiguously, so after
// setLength(n) the range &array[0] .. &array[0] + n may be filled directly.
// It holds a pointer to its storage and the length, as the real class's
// eight bytes do.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>
#include <maya/MPoint.h>

namespace host {
struct ArrayAccess;
}

class MAPI_OPENMAYA MPointArray {
public:
    MPointArray();
    MPointArray(const MPointArray& other);
    MPointArray(unsigned int initialSize, const MPoint& initialValue = MPoint());
    MPointArray(const MPoint src[], unsigned int count);
    MPointArray(const double src[][4], unsigned int count);
    MPointArray(const float src[][4], unsigned int count);
    ~MPointArray();
    MPointArray& operator=(const MPointArray& other);

    unsigned int length() const;
    MStatus setLength(unsigned int length);
    MStatus clear();
    MStatus copy(const MPointArray& source);
    MStatus append(const MPoint& value);
    MStatus append(double x, double y, double z = 0.0, double w = 1.0);
    // kFailure for an index past the end.
    MStatus set(const MPoint& value, unsigned int index);
    MStatus set(unsigned int index, double x, double y, double z = 0.0, double w = 1.0);
    MStatus remove(unsigned int index);
    MStatus insert(const MPoint& value, unsigned int index);
    // Copies every element into `dest`, which must hold length() of them.
    MStatus get(MPoint dest[]) const;
    MStatus get(double dest[][4]) const;
    MStatus get(float dest[][4]) const;
    // Out-of-range indexing is undefined (asserted in debug builds).
    const MPoint& operator[](unsigned int index) const;
    MPoint& operator[](unsigned int index);

private:
    friend struct host::ArrayAccess;
    MPoint* items_;
    unsigned int length_;
};
