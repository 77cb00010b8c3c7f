// The result of a host operation: a code, and a text for it.
#pragma once

#include <maya/MTypes.h>

class MString;

class MAPI_OPENMAYA MStatus {
public:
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

    MStatus();
    MStatus(MStatusCode code);
    MStatus(const MStatus& other);
    MStatus& operator=(const MStatus& other);

    bool operator==(const MStatus& other) const;
    bool operator==(MStatusCode code) const;
    bool operator!=(const MStatus& other) const;
    bool operator!=(MStatusCode code) const;
    // True only for kSuccess.
    operator bool() const;

    bool error() const;
    void clear();
    MStatusCode statusCode() const;
    // "(kFailure): Unexpected Internal Failure" and the like.
    MString errorString() const;
    // Writes "text: " + errorString() and a newline to standard error, and
    // keeps the line in the host's message log.
    void perror(const char* text) const;
    void perror(const MString& text) const;

private:
    // Three bytes, as the real class holds: failed or not, the code, and a
    // code of the library's own that this stand-in leaves at zero.
    bool failed_;
    unsigned char code_;
    unsigned char internalCode_;
};

// The codes are reachable as MS::kSuccess as well as MStatus::kSuccess.
typedef MStatus MS;
