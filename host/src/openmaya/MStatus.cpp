/*
 * Turns status codes into fixed text, shared by errorString, the stream operator and perror. The
 * perror functions also send that text to standard error and to the session's message log. The
 * MString overload forwards to the other, so a message is logged once.
 */
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <iostream>
#include <string>

#include "openmaya/message_log.h"
#include "openmaya/session.h"

namespace {

const char* describe(MS::MStatusCode code)
{
    // There is no default case, which lets compilers warn when a new code lacks its text.
    switch (code) {
        case MS::kSuccess:
            return "(kSuccess): No Error";
        case MS::kFailure:
            return "(kFailure): Unexpected Internal Failure";
        case MS::kInsufficientMemory:
            return "(kInsufficientMemory): Insufficient Memory";
        case MS::kInvalidParameter:
            return "(kInvalidParameter): Object does not exist";
        case MS::kLicenseFailure:
            return "(kLicenseFailure): Licensing Failure";
        case MS::kUnknownParameter:
            return "(kUnknownParameter): Unknown Parameter";
        case MS::kNotImplemented:
            return "(kNotImplemented): Not Implemented";
        case MS::kNotFound:
            return "(kNotFound): Not Found";
        case MS::kEndOfFile:
            return "(kEndOfFile): End of File";
    }
    // Reached for a value that matches no enumerator; it reads as a plain failure.
    return "(kFailure): Unexpected Internal Failure";
}

}  // namespace

MString MStatus::errorString() const
{
    return MString(describe(code_));
}

void MStatus::perror(const char* text) const
{
    // A null prefix counts as empty. With "load" and kNotFound the line becomes "load:
    // (kNotFound): Not Found".
    std::string line = text ? text : "";
    line += ": ";
    line += describe(code_);
    std::cerr << line << '\n' << std::flush;
    host::messageLog().add(host::MessageKind::Perror, line);
}

void MStatus::perror(const MString& text) const
{
    perror(text.asChar());
}

std::ostream& operator<<(std::ostream& os, const MStatus& status)
{
    return os << describe(status.statusCode());
}
