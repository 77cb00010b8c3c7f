#include <maya/MObject.h>

#include "foundation/object_access.h"

namespace host {

ObjectBase::~ObjectBase() = default;

bool ObjectBase::hasFn(MFn::Type type) const
{
    return type == apiType() || type == MFn::kBase;
}

namespace {

using Ref = std::shared_ptr<ObjectBase>;

const Ref& nullRef()
{
    static const Ref none;
    return none;
}

}  // namespace

MObject ObjectAccess::make(std::shared_ptr<ObjectBase> impl)
{
    MObject object;
    if (impl) {
        object.type_ = impl->apiType();
        object.ref_ = new Ref(std::move(impl));
    }
    return object;
}

const std::shared_ptr<ObjectBase>& ObjectAccess::impl(const MObject& object)
{
    return object.ref_ ? *static_cast<const Ref*>(object.ref_) : nullRef();
}

}  // namespace host

using host::ObjectAccess;

MObject MObject::kNullObj;

MObject::MObject() : ref_(nullptr), type_(MFn::kInvalid) {}

MObject::MObject(const MObject& other)
    : ref_(other.ref_ ? new host::Ref(*static_cast<const host::Ref*>(other.ref_)) : nullptr), type_(other.type_)
{}

MObject::~MObject()
{
    delete static_cast<host::Ref*>(ref_);
}

MObject& MObject::operator=(const MObject& other)
{
    if (this != &other) {
        void* copy = other.ref_ ? new host::Ref(*static_cast<const host::Ref*>(other.ref_)) : nullptr;
        delete static_cast<host::Ref*>(ref_);
        ref_ = copy;
        type_ = other.type_;
    }
    return *this;
}

bool MObject::isNull() const
{
    return ref_ == nullptr;
}

MFn::Type MObject::apiType() const
{
    return type_;
}

bool MObject::hasFn(MFn::Type type) const
{
    const host::Ref& impl = ObjectAccess::impl(*this);
    return impl ? impl->hasFn(type) : false;
}

bool MObject::operator==(const MObject& other) const
{
    return ObjectAccess::impl(*this) == ObjectAccess::impl(other);
}

bool MObject::operator!=(const MObject& other) const
{
    return !(*this == other);
}
