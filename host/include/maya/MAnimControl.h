// The current time and the playback range of the session.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>
#include <maya/MTime.h>

class MAPI_OPENMAYAANIM MAnimControl {
public:
    MAnimControl();
    virtual ~MAnimControl();

    // In the interface's unit (see MTime::uiUnit).
    static MTime currentTime();
    static MStatus setCurrentTime(const MTime& time);
    static MTime minTime();
    static MTime maxTime();
    static MStatus setMinTime(MTime time);
    static MStatus setMaxTime(MTime time);
    static MStatus setMinMaxTime(MTime minTime, MTime maxTime);
};
