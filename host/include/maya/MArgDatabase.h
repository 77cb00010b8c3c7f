// MArgParser as commands use it in doIt: the invocation read against the
// command's syntax().
#pragma once

#include <maya/MTypes.h>
#include <maya/MArgParser.h>

class MAPI_OPENMAYA MArgDatabase : public MArgParser {
public:
    MArgDatabase();
    MArgDatabase(const MSyntax& syntax, const MArgList& argList, MStatus* ReturnStatus = NULL);
    MArgDatabase(const MArgDatabase& other);
    MArgDatabase& operator=(const MArgDatabase& other);
    ~MArgDatabase() override;
};
