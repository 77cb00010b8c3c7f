#include <maya/MFnMeshData.h>

#include "scene/mesh_geometry.h"

MFnMeshData::MFnMeshData(const MObject& data, MStatus* ReturnStatus)
{
    const bool isMeshData = host::meshDataOf(data) != nullptr;
    if (isMeshData) {
        object_ = data;
    }
    if (ReturnStatus != nullptr) {
        *ReturnStatus = isMeshData ? MS::kSuccess : MS::kInvalidParameter;
    }
}

MFnMeshData::~MFnMeshData() = default;

MObject MFnMeshData::create(MStatus* ReturnStatus)
{
    // Starting from emptyMesh() gives the new data geometry from the outset, before a mesh is
    // built into it.
    object_ = host::makeMeshData(host::emptyMesh());
    if (ReturnStatus != nullptr) {
        *ReturnStatus = MS::kSuccess;
    }
    return object_;
}

MObject MFnMeshData::object(MStatus* ReturnStatus) const
{
    if (ReturnStatus != nullptr) {
        *ReturnStatus = object_.isNull() ? MS::kFailure : MS::kSuccess;
    }
    return object_;
}

MFnMeshData::MFnMeshData() = default;
