#include <maya/MAnimControl.h>

#include <mel/interpreter.h>

#include "openmaya/session.h"

// The interpreter keeps time in film frames; the API speaks the UI unit.
namespace {

MTime fromFrames(double frames)
{
    // as() yields a bare number, which must be paired with the same unit again: 24 film frames
    // become 30 when the UI unit is 30 frames per second.
    return MTime(MTime(frames, MTime::kFilm).as(MTime::uiUnit()), MTime::uiUnit());
}

}  // namespace

MAnimControl::MAnimControl() = default;

MAnimControl::~MAnimControl() = default;

MTime MAnimControl::currentTime()
{
    return fromFrames(host::interpreter().currentTime());
}

MStatus MAnimControl::setCurrentTime(const MTime& time)
{
    host::interpreter().setCurrentTime(time.as(MTime::kFilm));
    return MS::kSuccess;
}

MTime MAnimControl::minTime()
{
    return fromFrames(host::interpreter().playbackMin);
}

MTime MAnimControl::maxTime()
{
    return fromFrames(host::interpreter().playbackMax);
}

MStatus MAnimControl::setMinTime(MTime time)
{
    host::interpreter().playbackMin = time.as(MTime::kFilm);
    return MS::kSuccess;
}

MStatus MAnimControl::setMaxTime(MTime time)
{
    host::interpreter().playbackMax = time.as(MTime::kFilm);
    return MS::kSuccess;
}

MStatus MAnimControl::setMinMaxTime(MTime minTime, MTime maxTime)
{
    // Tested before either bound is written, so a refused range changes nothing. Equal bounds are
    // accepted.
    if (maxTime < minTime)
        return MS::kInvalidParameter;
    setMinTime(minTime);
    return setMaxTime(maxTime);
}
