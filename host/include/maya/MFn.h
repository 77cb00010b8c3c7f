// Types of host objects, as MObject::apiType() and hasFn() report them. The
// values of kMesh and kNurbsSurface differ between API versions.
#pragma once

#include <maya/MTypes.h>

class MFn {
public:
    // Entries without a number count up from kInvalid, which puts kSurfaceCVComponent at 55.
    // Inserting or reordering one shifts those after it, and code compiled with the old values
    // would then disagree.
    enum Type {
        kInvalid = 0,
        kBase,
        kNamedObject,
        kDependencyNode,
        kDagNode,
        kTransform,
        kShape,
        kGeometric,
        kSurface,
        kCurve,
        kNurbsCurve,
        kLocator,
        kCamera,
        kWorld,
        kTime,
        kUnitConversion,
        kPolyCreator,
        kPolyPrimitive,
        kPolyCube,
        kPolyPlane,
        kNurbsPlane,
        kSet,
        kGroupId,
        kPluginDependNode,
        kPluginLocatorNode,
        kPluginDeformerNode,
        kPlugin,
        kAttribute,
        kNumericAttribute,
        kTypedAttribute,
        kCompoundAttribute,
        kMessageAttribute,
        kEnumAttribute,
        kUnitAttribute,
        kGenericAttribute,
        kMatrixAttribute,
        kData,
        kMeshData,
        kNurbsSurfaceData,
        kNurbsCurveData,
        kStringData,
        kNumericData,
        kMatrixData,
        kPointArrayData,
        kIntArrayData,
        kDoubleArrayData,
        kStringArrayData,
        kComponentListData,
        kComponent,
        kSingleIndexedComponent,
        kMeshComponent,
        kMeshVertComponent,
        kMeshPolygonComponent,
        kMeshEdgeComponent,
        kMeshVtxFaceComponent,
        kSurfaceCVComponent,
#if MAYA_API_VERSION >= 700
        // These two are numbered explicitly in each branch. The tests go from the highest version
        // down, so 650 fails the first, passes the second and gets 290 for kMesh.
        kNurbsSurface = 291,
        kMesh = 293,
#elif MAYA_API_VERSION >= 600
        kNurbsSurface = 288,
        kMesh = 290,
#else
        kNurbsSurface = 285,
        kMesh = 287,
#endif
        // Fixed, so it is the same in each branch and stays above the other values; left to count,
        // it would follow kMesh.
        kLast = 1000
    };
};
