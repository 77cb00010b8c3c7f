// What is behind an MObject, for the host's own code: the object itself,
// shared between every MObject that refers to it.
#pragma once

#include <maya/MObject.h>

#include <memory>

namespace host {

struct ObjectBase {
    virtual ~ObjectBase();
    virtual MFn::Type apiType() const = 0;
    virtual bool hasFn(MFn::Type type) const;
};

struct ObjectAccess {
    static MObject make(std::shared_ptr<ObjectBase> impl);
    // Null for a null object.
    static const std::shared_ptr<ObjectBase>& impl(const MObject& object);
};

inline MObject makeObject(std::shared_ptr<ObjectBase> impl)
{
    return ObjectAccess::make(std::move(impl));
}

inline const std::shared_ptr<ObjectBase>& objectImpl(const MObject& object)
{
    return ObjectAccess::impl(object);
}

}  // namespace host
