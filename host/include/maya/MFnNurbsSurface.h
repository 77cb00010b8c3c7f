// Function set for NURBS surfaces: the control vertices and their grid.
#pragma once

#include <maya/MTypes.h>
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

class MAPI_OPENMAYA MFnNurbsSurface {
public:
    enum Form {
        kInvalid,
        kOpen,
        kClosed,
        kPeriodic,
        kLast
    };

    MFnNurbsSurface();
    // kInvalidParameter when the object is not a NURBS surface shape.
    MFnNurbsSurface(const MObject& surface, MStatus* ReturnStatus = NULL);
    // kInvalidParameter when the path does not end at a NURBS surface shape.
    MFnNurbsSurface(const MDagPath& path, MStatus* ReturnStatus = NULL);
    virtual ~MFnNurbsSurface();

    MStatus setObject(const MObject& surface);
    MStatus setObject(const MDagPath& path);
    MObject object(MStatus* ReturnStatus = NULL) const;

    int numCVsInU(MStatus* ReturnStatus = NULL) const;
    int numCVsInV(MStatus* ReturnStatus = NULL) const;
    int numSpansInU(MStatus* ReturnStatus = NULL) const;
    int numSpansInV(MStatus* ReturnStatus = NULL) const;
    int degreeU(MStatus* ReturnStatus = NULL) const;
    int degreeV(MStatus* ReturnStatus = NULL) const;
    Form formInU(MStatus* ReturnStatus = NULL) const;
    Form formInV(MStatus* ReturnStatus = NULL) const;

    // numCVsInU x numCVsInV points, U the outer loop: the CV (u, v) is at
    // u * numCVsInV + v. kWorld applies the path's world matrix and fails
    // (kInvalidParameter) without a path.
    MStatus getCVs(MPointArray& array, MSpace::Space space = MSpace::kObject) const;
    MStatus getCV(unsigned int indexU, unsigned int indexV, MPoint& point, MSpace::Space space = MSpace::kObject) const;

private:
    MObject object_;
    MDagPath path_;
    bool hasPath_ = false;
    void* reserved_[2];
};
