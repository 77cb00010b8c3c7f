#include <maya/MFnBase.h>

MFnBase::~MFnBase() = default;

MFn::Type MFnBase::type() const
{
    return MFn::kBase;
}

bool MFnBase::hasObj(MFn::Type objectType) const
{
    return object_.hasFn(objectType);
}

bool MFnBase::hasObj(const MObject& candidate) const
{
    return candidate.hasFn(type());
}

MObject MFnBase::object(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = object_.isNull() ? MS::kInvalidParameter : MS::kSuccess;
    return object_;
}

MStatus MFnBase::setObject(const MObject& candidate)
{
    if (candidate.isNull() || !candidate.hasFn(type())) {
        // A refused candidate also detaches the previous object, so object() then reports
        // kInvalidParameter.
        object_ = MObject();
        return MS::kInvalidParameter;
    }
    object_ = candidate;
    return MS::kSuccess;
}

MFnBase::MFnBase() = default;
