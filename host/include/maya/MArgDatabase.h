// MArgParser as commands use it in doIt: the invocation read against the
// command's syntax().
#pragma once

#include <maya/MTypes.h>
#include <maya/MArgParser.h>

class MArgDatabase : public MArgParser {
public:
    MArgDatabase() = default;
    MArgDatabase(const MSyntax& syntax, const MArgList& argList, MStatus* ReturnStatus = NULL)
        : MArgParser(syntax, argList, ReturnStatus)
    {}
    MArgDatabase(const MArgDatabase& other) = default;
    MArgDatabase& operator=(const MArgDatabase& other) = default;
    ~MArgDatabase() override;
};
