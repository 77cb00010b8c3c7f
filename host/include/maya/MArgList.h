// The arguments of one command invocation, in the order they were given.
// Flags are words that begin with '-'.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MAPI_OPENMAYA MArgList {
public:
    MArgList();
    MArgList(const MArgList& other);
    MArgList& operator=(const MArgList& other);
    ~MArgList();

    unsigned int length(MStatus* ReturnStatus = NULL) const;
    // Each fails with kInvalidParameter when the index is out of range or the
    // argument does not read as the type asked for (then it returns 0 / "").
    // asBool accepts 1/0, true/false, on/off and yes/no.
    bool asBool(unsigned int index, MStatus* ReturnStatus = NULL) const;
    int asInt(unsigned int index, MStatus* ReturnStatus = NULL) const;
    double asDouble(unsigned int index, MStatus* ReturnStatus = NULL) const;
    MString asString(unsigned int index, MStatus* ReturnStatus = NULL) const;
    // Index of the flag given by either name; -1 (as unsigned) when absent.
    unsigned int flagIndex(const char* shortFlag, const char* longFlag = NULL) const;

    MStatus addArg(bool value);
    MStatus addArg(int value);
    MStatus addArg(double value);
    MStatus addArg(const MString& value);

    static const unsigned int kInvalidArgIndex;

private:
    struct Words;
    Words* args_;
    void* reserved_[2];
};
