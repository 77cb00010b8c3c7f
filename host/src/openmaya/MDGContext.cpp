#include <maya/MDGContext.h>
#include <maya/MTime.h>

MDGContext MDGContext::fsNormal;

MDGContext::MDGContext() : time_(nullptr), reserved_(nullptr) {}

MDGContext::MDGContext(const MTime& when) : time_(new MTime(when)), reserved_(nullptr) {}

MDGContext::MDGContext(const MDGContext& other)
    : time_(other.time_ ? new MTime(*other.time_) : nullptr), reserved_(nullptr)
{}

MDGContext::~MDGContext()
{
    delete time_;
}

MDGContext& MDGContext::operator=(const MDGContext& other)
{
    if (this != &other) {
        MTime* copy = other.time_ ? new MTime(*other.time_) : nullptr;
        delete time_;
        time_ = copy;
    }
    return *this;
}

bool MDGContext::isNormal(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    return time_ == nullptr;
}

MStatus MDGContext::getTime(MTime& time)
{
    if (!time_)
        return MS::kFailure;
    time = *time_;
    return MS::kSuccess;
}
