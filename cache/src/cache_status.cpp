/*
 * Turns error codes, sections and whole statuses into English text. The two enum overloads return
 * string literals, which the caller must not free, and the status overload builds its message from
 * both.
 */
#include "meshcache/cache_status.h"

#include <string>

namespace meshcache {

const char* describe(CacheError error)
{
    // With no default label, compilers that warn about unhandled enumerators can point out a new
    // one; a value outside the list gets the text after the switch.
    switch (error) {
        case CacheError::None:
            return "no error";
        case CacheError::NegativeCount:
            return "the header gives a negative count";
        case CacheError::SizeOverflow:
            return "the section is too large to be held in memory";
        case CacheError::Truncated:
            return "the file ends inside the section";
        case CacheError::ReadFailed:
            return "the file could not be read";
        case CacheError::WriteFailed:
            return "the file could not be written";
        case CacheError::OutOfMemory:
            return "out of memory";
        case CacheError::Refused:
            return "the destination refused the frame";
        case CacheError::InvalidFrame:
            return "the mesh arrays do not agree with each other";
    }
    return "unknown error";
}

const char* describe(CacheSection section)
{
    switch (section) {
        case CacheSection::None:
            return "file";
        case CacheSection::Header:
            return "header";
        case CacheSection::PolygonCounts:
            return "polygon counts";
        case CacheSection::FaceVertices:
            return "face vertices";
        case CacheSection::Points:
            return "points";
        case CacheSection::Uvs:
            return "UVs";
    }
    return "unknown section";
}

std::string describe(const CacheStatus& status)
{
    if (status.ok()) {
        return describe(status.error);
    }
    // A Truncated error in Points gives "points: the file ends inside the section". The first part
    // is made a std::string because two char pointers cannot be added.
    return std::string(describe(status.section)) + ": " + describe(status.error);
}

}  // namespace meshcache
