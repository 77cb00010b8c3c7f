/*
 * Answers type queries through the object behind a handle; an empty handle reports kInvalid and
 * matches no type, not even kBase.
 */
#include <maya/MObject.h>

namespace host {

ObjectBase::~ObjectBase() = default;

bool ObjectBase::hasFn(MFn::Type type) const
{
    return type == apiType() || type == MFn::kBase;
}

}  // namespace host

const MObject MObject::kNullObj;

MFn::Type MObject::apiType() const
{
    return impl_ ? impl_->apiType() : MFn::kInvalid;
}

bool MObject::hasFn(MFn::Type type) const
{
    return impl_ ? impl_->hasFn(type) : false;
}
