// Function set for mesh data: the geometry a mesh attribute carries.
#pragma once

#include <maya/MTypes.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class MAPI_OPENMAYA MFnMeshData {
public:
    MFnMeshData();
    MFnMeshData(const MObject& data, MStatus* ReturnStatus = NULL);
    virtual ~MFnMeshData();

    // A new, empty mesh data object, which the function set then refers to.
    MObject create(MStatus* ReturnStatus = NULL);
    MObject object(MStatus* ReturnStatus = NULL) const;

private:
    MObject object_;
    void* reserved_;
};
