#include <maya/MTime.h>

namespace {

MTime::Unit gUiUnit = MTime::kFilm;

// How many of the unit make one second; 0 for no unit.
double perSecond(MTime::Unit unit)
{
    switch (unit) {
        case MTime::kHours:
            return 1.0 / 3600.0;
        case MTime::kMinutes:
            return 1.0 / 60.0;
        case MTime::kSeconds:
            return 1.0;
        case MTime::kMilliseconds:
            return 1000.0;
        case MTime::kGames:
            return 15.0;
        case MTime::kFilm:
            return 24.0;
        case MTime::kPALFrame:
            return 25.0;
        case MTime::kNTSCFrame:
            return 30.0;
        case MTime::kShowScan:
            return 48.0;
        case MTime::kPALField:
            return 50.0;
        case MTime::kNTSCField:
            return 60.0;
        case MTime::kInvalid:
        case MTime::kLast:
            break;
    }
    // A rate of 0 marks a unit that cannot be converted; the setters refuse it and seconds avoids
    // dividing by it.
    return 0.0;
}

double seconds(const MTime& t)
{
    const double rate = perSecond(t.unit());
    return rate > 0.0 ? t.value() / rate : 0.0;
}

}  // namespace

double MTime::as(Unit unit) const
{
    // An unchanged unit returns the value as it is, with no rounding. Otherwise 48 film frames
    // become 2 seconds and then 50 PAL frames.
    if (unit == unit_)
        return value_;
    return seconds(*this) * perSecond(unit);
}

MStatus MTime::setUnit(Unit unit)
{
    if (perSecond(unit) <= 0.0)
        return MS::kInvalidParameter;
    // The value must be converted before unit_ changes, because as reads the old unit from it.
    value_ = as(unit);
    unit_ = unit;
    return MS::kSuccess;
}

MTime::Unit MTime::uiUnit()
{
    return gUiUnit;
}

MStatus MTime::setUIUnit(Unit unit)
{
    if (perSecond(unit) <= 0.0)
        return MS::kInvalidParameter;
    gUiUnit = unit;
    return MS::kSuccess;
}

bool MTime::operator==(const MTime& other) const
{
    // Equal units compare stored values directly; others compare exactly in seconds, so 24 film
    // frames equal 1 second.
    return unit_ == other.unit_ ? value_ == other.value_ : seconds(*this) == seconds(other);
}

bool MTime::operator<(const MTime& other) const
{
    return unit_ == other.unit_ ? value_ < other.value_ : seconds(*this) < seconds(other);
}

MTime MTime::operator+(const MTime& other) const
{
    // The result takes the left operand's unit: 1 second plus 12 film frames is 1.5 seconds.
    return MTime(value_ + other.as(unit_), unit_);
}

MTime MTime::operator-(const MTime& other) const
{
    return MTime(value_ - other.as(unit_), unit_);
}

MTime::MTime() : value_(0.0), unit_(kFilm) {}

MTime::MTime(double value, Unit unit) : value_(value), unit_(unit) {}

MTime::MTime(const MTime& other) = default;

MTime::~MTime() = default;

MTime& MTime::operator=(const MTime& other) = default;

double MTime::value() const
{
    return value_;
}

MTime::Unit MTime::unit() const
{
    return unit_;
}

MStatus MTime::setValue(double value)
{
    value_ = value;
    return MS::kSuccess;
}
