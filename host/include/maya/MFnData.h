// Kinds of attribute data.
#pragma once

#include <maya/MTypes.h>
#include <maya/MFnBase.h>

// A function set of its own in the real API; here the scope of its types.
class MAPI_OPENMAYA MFnData : public MFnBase {
public:
    // Numbered separately from MFn::Type: kMesh is 12 here. kLast, at 20, equals the number of
    // entries before it, so new kinds go above it.
    enum Type {
        kInvalid,
        kNumeric,
        kPlugin,
        kPluginGeometry,
        kString,
        kMatrix,
        kStringArray,
        kDoubleArray,
        kIntArray,
        kPointArray,
        kVectorArray,
        kComponentList,
        kMesh,
        kLattice,
        kNurbsCurve,
        kNurbsSurface,
        kSphere,
        kDynArrayAttrs,
        kDynSweptGeometry,
        kSubdSurface,
        kLast
    };
};
