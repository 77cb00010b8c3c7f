// Why a read or write of a mesh cache file failed. Errors are values: no
// function of the library throws.
#pragma once

#include <string>

namespace meshcache {

enum class CacheError {
    None = 0,
    NegativeCount,  // a header count below zero
    SizeOverflow,   // a section's byte size does not fit size_t or a file offset
    Truncated,      // the stream ends inside the header or inside a section
    ReadFailed,     // the stream reported an I/O error
    WriteFailed,    // a short write or a failing flush
    OutOfMemory,    // the destination could not be sized
    Refused,        // the destination (a sink) refused the frame
    InvalidFrame,   // a writer was given inconsistent arrays
};

enum class CacheSection {
    None = 0,
    Header,
    PolygonCounts,
    FaceVertices,
    Points,
    Uvs
};

struct CacheStatus {
    CacheError error = CacheError::None;
    CacheSection section = CacheSection::None;

    bool ok() const { return error == CacheError::None; }
    explicit operator bool() const { return ok(); }
};

const char* describe(CacheError error);
const char* describe(CacheSection section);
// One line naming both, e.g. "face vertices: the file ends inside the section".
std::string describe(const CacheStatus& status);

}  // namespace meshcache
