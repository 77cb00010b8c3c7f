// Function set that makes attributes holding one kind of data: text or a
// mesh.
#pragma once

#include <maya/MTypes.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>

class MAPI_OPENMAYA MFnTypedAttribute : public MFnAttribute {
public:
    MFnTypedAttribute();
    ~MFnTypedAttribute() override;
    MFnTypedAttribute(const MObject& attribute, MStatus* ReturnStatus = NULL);

    // kString (default: empty text) or kMesh (default: a mesh data object or
    // none). Another kind, another default, or empty names give a null
    // object and kInvalidParameter.
    MObject create(const MString& fullName, const MString& briefName, MFnData::Type type,
                   MObject defaultData = MObject::kNullObj, MStatus* ReturnStatus = NULL);

    MFnData::Type attrType(MStatus* ReturnStatus = NULL) const;
};
