// A handle to a host object (node, attribute, data, plug-in). Copies share
// the object; a null handle refers to nothing.
#pragma once

#include <maya/MTypes.h>
#include <maya/MFn.h>

#include <memory>

namespace host {
// What the host's objects derive from; MObject only shares ownership.
struct ObjectBase {
    virtual ~ObjectBase();
    virtual MFn::Type apiType() const = 0;
    // True when the object is compatible with `type`; the default answers
    // for its own type and kBase.
    virtual bool hasFn(MFn::Type type) const;
};
}  // namespace host

class MObject {
public:
    MObject() = default;
    MObject(const MObject& other) = default;
    MObject& operator=(const MObject& other) = default;
    explicit MObject(std::shared_ptr<host::ObjectBase> impl) : impl_(std::move(impl)) {}
    ~MObject() = default;

    bool isNull() const { return !impl_; }
    // kInvalid for a null handle.
    MFn::Type apiType() const;
    bool hasFn(MFn::Type type) const;
    bool operator==(const MObject& other) const { return impl_ == other.impl_; }
    bool operator!=(const MObject& other) const { return impl_ != other.impl_; }

    const std::shared_ptr<host::ObjectBase>& impl() const { return impl_; }

    static const MObject kNullObj;

private:
    std::shared_ptr<host::ObjectBase> impl_;
};
