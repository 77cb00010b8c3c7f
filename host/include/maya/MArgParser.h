// An invocation read against a command's syntax: which flags were given and
// their arguments, and the plain arguments after them.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MArgList;
class MSyntax;

namespace host {
struct ParsedArgs;
}

class MAPI_OPENMAYA MArgParser {
public:
    MArgParser();
    // Fails (kFailure; then no flag reads as set) when the arguments do not
    // fit the syntax: an unknown flag, a flag argument missing or not of its
    // type, a missing or surplus plain argument.
    MArgParser(const MSyntax& syntax, const MArgList& argList, MStatus* ReturnStatus = NULL);
    MArgParser(const MArgParser& other);
    MArgParser& operator=(const MArgParser& other);
    virtual ~MArgParser();

    // By short or long name, with or without the leading '-'.
    bool isFlagSet(const char* flag, MStatus* ReturnStatus = NULL) const;
    bool isQuery(MStatus* ReturnStatus = NULL) const;
    bool isEdit(MStatus* ReturnStatus = NULL) const;
    unsigned int numberOfFlagsUsed() const;
    unsigned int numberOfFlagUses(const char* flag) const;

    // The index-th argument of the flag's first use. kFailure when the flag
    // was not given or has no such argument, or kInvalidParameter when it
    // does not read as that type; `result` is then left as it was.
    MStatus getFlagArgument(const char* flag, unsigned int index, bool& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, int& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, double& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, unsigned int& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MString& result) const;
    bool flagArgumentBool(const char* flag, unsigned int index, MStatus* ReturnStatus = NULL) const;
    int flagArgumentInt(const char* flag, unsigned int index, MStatus* ReturnStatus = NULL) const;
    double flagArgumentDouble(const char* flag, unsigned int index, MStatus* ReturnStatus = NULL) const;
    MString flagArgumentString(const char* flag, unsigned int index, MStatus* ReturnStatus = NULL) const;

    // The index-th plain argument.
    MStatus getCommandArgument(unsigned int index, bool& result) const;
    MStatus getCommandArgument(unsigned int index, int& result) const;
    MStatus getCommandArgument(unsigned int index, double& result) const;
    MStatus getCommandArgument(unsigned int index, MString& result) const;

private:
    host::ParsedArgs* parsed_;
    void* reserved_;
};
