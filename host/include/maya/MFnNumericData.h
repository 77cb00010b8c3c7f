// Kinds of numeric attributes.
#pragma once

#include <maya/MTypes.h>
#include <maya/MFnData.h>

// A function set of its own in the real API; here the scope of its types.
class MAPI_OPENMAYA MFnNumericData : public MFnData {
public:
    enum Type {
        kInvalid,
        kBoolean,
        kByte,
        kChar,
        kShort,
        k2Short,
        k3Short,
        kLong,
        // Same value as kLong (7), so a switch cannot list both.
        kInt = kLong,
        k2Long,
        k2Int = k2Long,
        k3Long,
        k3Int = k3Long,
        kFloat,
        k2Float,
        k3Float,
        kDouble,
        k2Double,
        k3Double,
        kLast
    };
};
