// The OBJ reader as it stood before the reading rules were mended and the
// scanners reworked, frozen (namespace and file names aside) as the speed
// baseline of readObj. Not for use: it skips v lines it cannot read whole.
// Reads the OBJ subset that converts to one mesh cache frame: `v` points,
// `vt` texture coordinates and `f` faces (corners v, v/vt, v//vn, v/vt/vn;
// negative indices are relative). Everything else is skipped. Knows nothing
// of the host.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "meshcache/cache_frame.h"

namespace objbaseline {

// What stopped a read.
enum class ObjError {
    None = 0,
    BadCorner,     // a face corner that is not v, v/vt, v//vn or v/vt/vn
    BadIndex,      // an index of 0, out of range, or naming no line of the file
    NoCorners,     // a face line without corners
    TooManyItems,  // more v lines, vt lines or corners than 32-bit ids can name
    ReadFailed,    // the stream could not be read
    OutOfMemory,
};

// Why a read failed, with the line it failed on. Reading stops at the first
// error on the way. Indices that name later lines can only be checked once
// the whole file is read, so such an error is reported (with the first line
// that has one) only when no other error stopped reading before the end.
struct ObjResult {
    ObjError error = ObjError::None;
    std::size_t line = 0;  // 1-based line of the error (0 when ok)
    std::string reason;    // e.g. "vertex index 12 names no v line (the file has 8)"

    bool ok() const { return error == ObjError::None; }
    explicit operator bool() const { return ok(); }
};

// On success `frame` holds the points, UVs (narrowed to float), polygon counts,
// vertex ids and UV ids (-1 for a corner without vt; one per corner, so as
// many as vertex ids) in file order. On failure `frame` is unspecified and
// nothing should be written from it.
//
// Lines end at '\n' and may be of any length. `v` and `vt` lines read as
// "v %lg %lg %lg" and "vt %lg %lg" would, numbers exactly as strtod gives them
// in the "C" locale; shorter ones are skipped. A face line is "f" followed by
// white space or nothing; its corners, separated by blanks or tabs, are v,
// v/vt, v//vn or v/vt/vn with 1-based or negative (relative) indices. An
// index of 0, one that names no line of the file, any other corner and a
// face without corners are errors. Normals are not read, so their indices
// are checked only for 0 and size. Every other line is skipped. The stream
// is read in large blocks from where it stands to its end, and not closed.
ObjResult readObj(std::FILE* stream, meshcache::CacheFrame& frame);
ObjResult readObj(std::string_view text, meshcache::CacheFrame& frame);

}  // namespace objbaseline
