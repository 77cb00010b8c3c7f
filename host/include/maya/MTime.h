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

    MTime();
    MTime(double value, Unit unit = kFilm);
    MTime(const MTime& other);
    ~MTime();
    MTime& operator=(const MTime& other);

    double value() const;
    Unit unit() const;
    // The same moment in another unit.
    double as(Unit unit) const;
    MStatus setValue(double value);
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
