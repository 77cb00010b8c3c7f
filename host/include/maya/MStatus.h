// The result of a host operation: a code, and a text for it.
#pragma once

#include <maya/MTypes.h>

#include <iosfwd>

class MString;

namespace MS {
enum MStatusCode {
    kSuccess = 0,
    kFailure = 1,
    kInsufficientMemory = 2,
    kInvalidParameter = 3,
    kLicenseFailure = 4,
    kUnknownParameter = 5,
    kNotImplemented = 6,
    kNotFound = 7,
    kEndOfFile = 8
};
}  // namespace MS

class MStatus {
public:
    typedef MS::MStatusCode MStatusCode;
    // Reachable as MStatus::kSuccess as well as MS::kSuccess.
    static constexpr MStatusCode kSuccess = MS::kSuccess;
    static constexpr MStatusCode kFailure = MS::kFailure;
    static constexpr MStatusCode kInsufficientMemory = MS::kInsufficientMemory;
    static constexpr MStatusCode kInvalidParameter = MS::kInvalidParameter;
    static constexpr MStatusCode kLicenseFailure = MS::kLicenseFailure;
    static constexpr MStatusCode kUnknownParameter = MS::kUnknownParameter;
    static constexpr MStatusCode kNotImplemented = MS::kNotImplemented;
    static constexpr MStatusCode kNotFound = MS::kNotFound;
    static constexpr MStatusCode kEndOfFile = MS::kEndOfFile;

    MStatus() : code_(MS::kSuccess) {}
    MStatus(MStatusCode code) : code_(code) {}

    bool operator==(const MStatus& other) const { return code_ == other.code_; }
    bool operator==(MStatusCode code) const { return code_ == code; }
    bool operator!=(const MStatus& other) const { return code_ != other.code_; }
    bool operator!=(MStatusCode code) const { return code_ != code; }
    // True only for kSuccess.
    operator bool() const { return code_ == MS::kSuccess; }

    bool error() const { return code_ != MS::kSuccess; }
    void clear() { code_ = MS::kSuccess; }
    MStatusCode statusCode() const { return code_; }
    // "(kFailure): Unexpected Internal Failure" and the like.
    MString errorString() const;
    // Writes "text: " + errorString() and a newline to standard error, and
    // keeps the line in the host's message log.
    void perror(const char* text) const;
    void perror(const MString& text) const;

private:
    MStatusCode code_;
};

std::ostream& operator<<(std::ostream& os, const MStatus& status);
