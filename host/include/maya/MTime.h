// A moment in time with its unit. The value is kept in the time's own unit.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>

// Twelve bytes as the real class: the double not padded to eight.
#pragma pack(push, 4)
class MAPI_OPENMAYA MTime {
public:
    enum Unit {
        kInvalid,
        kHours,
        kMinutes,
        kSeconds,
        kMilliseconds,
        kGames,      // 15 frames a second
        kFilm,       // 24
        kPALFrame,   // 25
        kNTSCFrame,  // 30
        kShowScan,   // 48
        kPALField,   // 50
        kNTSCField,  // 60
        kLast
    };

    MTime() : value_(0.0), unit_(kFilm) {}
    MTime(double value, Unit unit = kFilm) : value_(value), unit_(unit) {}

    double value() const { return value_; }
    Unit unit() const { return unit_; }
    // The same moment in another unit.
    double as(Unit unit) const;
    MStatus setValue(double value)
    {
        value_ = value;
        return MS::kSuccess;
    }
    // Keeps the moment, changes the unit the value is given in.
    MStatus setUnit(Unit unit);

    // The unit the interface shows; film (24 frames a second) by default.
    static Unit uiUnit();
    static MStatus setUIUnit(Unit unit);

    bool operator==(const MTime& other) const;
    bool operator!=(const MTime& other) const { return !(*this == other); }
    bool operator<(const MTime& other) const;
    MTime operator+(const MTime& other) const;
    MTime operator-(const MTime& other) const;

private:
    double value_;
    Unit unit_;
};
#pragma pack(pop)
