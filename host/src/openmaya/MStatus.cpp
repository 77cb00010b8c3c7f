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

MStatus::MStatus() : failed_(false), code_(kSuccess), internalCode_(0) {}

MStatus::MStatus(MStatusCode code)
    : failed_(code != kSuccess), code_(static_cast<unsigned char>(code)), internalCode_(0)
{}

MStatus::MStatus(const MStatus& other) = default;

MStatus& MStatus::operator=(const MStatus& other) = default;

bool MStatus::operator==(const MStatus& other) const
{
    return code_ == other.code_;
}

bool MStatus::operator==(MStatusCode code) const
{
    return code_ == code;
}

bool MStatus::operator!=(const MStatus& other) const
{
    return code_ != other.code_;
}

bool MStatus::operator!=(MStatusCode code) const
{
    return code_ != code;
}

MStatus::operator bool() const
{
    return code_ == kSuccess;
}

bool MStatus::error() const
{
    return code_ != kSuccess;
}

void MStatus::clear()
{
    failed_ = false;
    code_ = kSuccess;
    internalCode_ = 0;
}

MStatus::MStatusCode MStatus::statusCode() const
{
    return static_cast<MStatusCode>(code_);
}

MString MStatus::errorString() const
{
    return MString(describe(statusCode()));
}

void MStatus::perror(const char* text) const
{
    std::string line = text ? text : "";
    line += ": ";
    line += describe(statusCode());
    std::cerr << line << '\n' << std::flush;
    host::messageLog().add(host::MessageKind::Perror, line);
}

void MStatus::perror(const MString& text) const
{
    perror(text.asChar());
}
