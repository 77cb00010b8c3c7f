// The context a dependency graph value is read in: the normal one (the
// current time), or another time.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>

class MTime;

class MAPI_OPENMAYA MDGContext {
public:
    // The normal context.
    MDGContext();
    MDGContext(const MTime& when);
    MDGContext(const MDGContext& other);
    ~MDGContext();
    MDGContext& operator=(const MDGContext& other);

    bool isNormal(MStatus* ReturnStatus = NULL) const;
    // The context's time; kFailure (and `time` untouched) for the normal one.
    MStatus getTime(MTime& time);

    static MDGContext fsNormal;

private:
    // NULL for the normal context.
    MTime* time_;
    void* reserved_;
};
