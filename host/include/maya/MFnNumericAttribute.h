// Function set that makes and edits single-number attributes.
#pragma once

#include <maya/MTypes.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnNumericData.h>

class MAPI_OPENMAYA MFnNumericAttribute : public MFnAttribute {
public:
    MFnNumericAttribute();
    ~MFnNumericAttribute() override;
    MFnNumericAttribute(const MObject& attribute, MStatus* ReturnStatus = NULL);

    // A new attribute of one number: kBoolean, kByte, kChar, kShort, kInt
    // (kLong), kFloat or kDouble. Other kinds, or empty names, give a null
    // object and kInvalidParameter.
    MObject create(const MString& fullName, const MString& briefName, MFnNumericData::Type unitType,
                   double defaultValue = 0.0, MStatus* ReturnStatus = NULL);

    MFnNumericData::Type unitType(MStatus* ReturnStatus = NULL) const;
    // A hard limit: setAttr clamps to it; a value arriving through a
    // connection is not clamped.
    MStatus setMin(double minValue);
    MStatus setMax(double maxValue);
    bool hasMin(MStatus* ReturnStatus = NULL) const;
    bool hasMax(MStatus* ReturnStatus = NULL) const;
    MStatus getMin(double& minValue) const;
    MStatus getMax(double& maxValue) const;
    MStatus setDefault(double value);
    MStatus getDefault(double& value);
};
