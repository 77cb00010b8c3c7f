// The flags and arguments a command accepts. The host checks every
// invocation against it before the command runs.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>

namespace host {
struct SyntaxData;
}

class MAPI_OPENMAYA MSyntax {
public:
    enum MArgType {
        kInvalidArgType,
        kNoArg,
        kBoolean,
        kLong,
        kDouble,
        kString,
        kUnsigned,
        kDistance,
        kAngle,
        kTime,
        kSelectionItem,
        kLastArgType
    };
    enum MObjectFormat {
        kInvalidObjectFormat,
        kNone,
        kStringObjects,
        kSelectionList,
        kLastObjectFormat
    };

    MSyntax();
    MSyntax(const MSyntax& other);
    MSyntax& operator=(const MSyntax& other);
    virtual ~MSyntax();

    // A short name is "-" and 1 to 3 characters, a long name "-" and 4 or
    // more; both must be new to this syntax. kFailure otherwise, and the flag
    // is not added. Up to six arguments, each of a type other than kNoArg.
    MStatus addFlag(const char* shortName, const char* longName, MArgType argType1 = kNoArg, MArgType argType2 = kNoArg,
                    MArgType argType3 = kNoArg, MArgType argType4 = kNoArg, MArgType argType5 = kNoArg,
                    MArgType argType6 = kNoArg);
    // A flag that may appear more than once.
    MStatus makeFlagMultiUse(const char* flagName);
    // A plain argument after the flags; each one added is required.
    MStatus addArg(MArgType argType);
    // Accept any number of further plain arguments (object names).
    MStatus setObjectType(MObjectFormat objectFormat, unsigned int minimumObjects = 0);
    void setMinObjects(unsigned int minimumObjects);
    void setMaxObjects(unsigned int maximumObjects);
    // Whether "-q"/"-query" and "-e"/"-edit" are accepted (both off at first).
    void enableQuery(bool supportsQuery = true);
    void enableEdit(bool supportsEdit = true);

    const host::SyntaxData& data() const { return *data_; }

private:
    host::SyntaxData* data_;
    void* reserved_;
};
