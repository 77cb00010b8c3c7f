// The storage of the API's arrays, read by the host's own code in one go
// rather than through a library call per element.
#pragma once

#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>

namespace host {

struct ArrayAccess {
    // length() elements; NULL when there are none.
    static const MPoint* data(const MPointArray& array) { return array.items_; }
    static const int* data(const MIntArray& array) { return array.items_; }
    static const float* data(const MFloatArray& array) { return array.items_; }
};

}  // namespace host
