#include <maya/MArgDatabase.h>

// All the reading is MArgParser's.
MArgDatabase::MArgDatabase() = default;

MArgDatabase::MArgDatabase(const MSyntax& syntax, const MArgList& argList, MStatus* ReturnStatus)
    : MArgParser(syntax, argList, ReturnStatus)
{}

MArgDatabase::MArgDatabase(const MArgDatabase& other) = default;

MArgDatabase& MArgDatabase::operator=(const MArgDatabase& other) = default;

MArgDatabase::~MArgDatabase() = default;
