// A handle to a host object: a scene node, an attribute, a data object. Null
// when it refers to nothing. Copies refer to the same object.
#pragma once

#include <maya/MTypes.h>
#include <maya/MFn.h>

namespace host {
struct ObjectAccess;
}

class MAPI_FOUNDATION MObject {
public:
    MObject();
    MObject(const MObject& other);
    ~MObject();
    MObject& operator=(const MObject& other);

    bool isNull() const;
    MFn::Type apiType() const;
    bool hasFn(MFn::Type type) const;
    bool operator==(const MObject& other) const;
    bool operator!=(const MObject& other) const;

    static MObject kNullObj;

private:
    friend struct host::ObjectAccess;
    // The host's own reference to the object (see foundation/object_access.h)
    // and the object's type, as the real class keeps them.
    void* ref_;
    MFn::Type type_;
};
