// Base of the function sets: a function set works on one host object.
#pragma once

#include <maya/MTypes.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class MAPI_OPENMAYA MFnBase {
public:
    MFnBase();
    virtual ~MFnBase();

    // The type of object this function set works on.
    virtual MFn::Type type() const;
    bool hasObj(MFn::Type type) const;
    bool hasObj(const MObject& object) const;
    MObject object(MStatus* ReturnStatus = NULL) const;
    // Attaches the function set to `object`; kInvalidParameter (and the set
    // is left detached) when the object is null or not of type().
    virtual MStatus setObject(const MObject& object);

private:
    MFnBase(const MFnBase&) = delete;
    MFnBase& operator=(const MFnBase&) = delete;

    MObject object_;
    void* reserved_;
};
