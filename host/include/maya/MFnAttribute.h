// Function set for an attribute object: its names and how it may be used.
// A new attribute is readable, writable, connectable and storable, and not
// keyable. The flags take effect for the nodes made after they are set.
#pragma once

#include <maya/MTypes.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MAPI_OPENMAYA MFnAttribute {
public:
    MFnAttribute();
    // kInvalidParameter when `attribute` is not an attribute.
    MFnAttribute(const MObject& attribute, MStatus* ReturnStatus = NULL);
    virtual ~MFnAttribute();

    MStatus setObject(const MObject& attribute);
    MObject object(MStatus* ReturnStatus = NULL) const;

    MString name(MStatus* ReturnStatus = NULL) const;
    MString shortName(MStatus* ReturnStatus = NULL) const;

    bool isReadable(MStatus* ReturnStatus = NULL) const;
    bool isWritable(MStatus* ReturnStatus = NULL) const;
    bool isConnectable(MStatus* ReturnStatus = NULL) const;
    bool isStorable(MStatus* ReturnStatus = NULL) const;
    bool isKeyable(MStatus* ReturnStatus = NULL) const;
    bool isHidden(MStatus* ReturnStatus = NULL) const;

    MStatus setReadable(bool state);
    MStatus setWritable(bool state);
    MStatus setConnectable(bool state);
    MStatus setStorable(bool state);
    MStatus setKeyable(bool state);
    MStatus setHidden(bool state);

protected:
    MObject object_;

private:
    // Room the real function set uses for its own state.
    void* reserved_[4];
};
