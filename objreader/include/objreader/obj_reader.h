// Reads the OBJ subset that converts to one mesh cache frame: `v` points,
// `vt` texture coordinates and `f` faces (corners v, v/vt, v//vn, v/vt/vn;
// negative indices are relative). Everything else is skipped. Knows nothing
// of the host.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "meshcache/cache_frame.h"

namespace objreader {

// What stopped a read.
enum class ObjError {
    None = 0,
    NotText,        // a NUL byte or a UTF-16 byte-order mark: not an OBJ text file
    LineTooLong,    // a line (or a statement continued over lines) above 64 MiB
    BadVertex,      // a v line without three numbers, a vt line without one
    BadCorner,      // a face corner that is not v, v/vt, v//vn or v/vt/vn
    BadIndex,       // an index of 0, out of range, or naming no line of the file
    TooFewCorners,  // a face of fewer than three corners, which no mesh can hold
    TooManyItems,   // more v lines, vt lines or corners than 32-bit ids can name
    ReadFailed,     // the stream could not be read
    OutOfMemory,
};

// What a file holds that was read, but perhaps not as its writer meant.
struct ObjWarning {
    std::size_t line = 0;  // 1-based
    std::string reason;    // e.g. "the '\' at the end of this line joins line 13, a v statement, to it"
};

// Why a read failed, with the line it failed on. Reading stops at the first
// error on the way. Indices that name later lines can only be checked once
// the whole file is read, so such an error is reported (with the first line
// that has one) only when no other error stopped reading before the end.
// A read that succeeds tells what it left out.
struct ObjResult {
    static constexpr std::size_t kWarningsKept = 16;

    ObjError error = ObjError::None;
    std::size_t line = 0;  // 1-based line of the error (0 when ok)
    std::string reason;    // e.g. "vertex index 12 names no v line (the file has 8)"

    std::vector<ObjWarning> warnings;  // the first kWarningsKept, in line order
    std::size_t warningsNotKept = 0;   // the ones after them
    std::size_t lineStatements = 0;    // `l` statements, which a mesh cache cannot hold
    std::size_t pointStatements = 0;   // `p` statements, likewise
    std::size_t unusedPoints = 0;      // points that no face names, when asked for

    bool ok() const { return error == ObjError::None; }
    explicit operator bool() const { return ok(); }
};

// The `o` statements of a file, as much of them as a note about merged
// objects needs: how many, and the names of the first few.
struct ObjObjects {
    static constexpr std::size_t kNamesKept = 8;
    std::size_t count = 0;
    std::vector<std::string> names;  // at most kNamesKept, in file order
};

struct ObjReadOptions {
    ObjObjects* objects = nullptr;  // when given, filled with the file's `o` statements
    // A text of more than 8 MiB is read in pieces on up to this many threads,
    // all joined before readObj returns; the result is the same, byte for
    // byte and error for error, as on one.
    unsigned threads = 1;
    // Whether to count the points no face names (ObjResult::unusedPoints):
    // a pass over the corners after the read.
    bool countUnusedPoints = false;
};

// On success `frame` holds the points, UVs (narrowed to float), polygon counts,
// vertex ids and UV ids (-1 for a corner without vt; one per corner, so as
// many as vertex ids) in file order. On failure `frame` is unspecified and
// nothing should be written from it.
//
// Statements are lines, ended by LF, CRLF or a lone CR, of any length up to
// 64 MiB. One may start with blanks (space, tab, vertical tab, form feed); a
// UTF-8 byte-order mark before the first is skipped. A '#' at the start of a
// line or after a blank starts a comment, which runs to the end of its line;
// a '#' inside a word is data. A line whose last character (its comment
// taken off) is '\' goes on in the next line, unless that one is empty.
//
// "v" gives a point of three numbers, "vt" a texture coordinate of one or
// two (u alone is (u, 0)); more are dropped, fewer are an error. Numbers
// read as strtod reads them in the "C" locale, plus the spellings 1.#INF,
// 1.#IND, 1.#QNAN and 1.#SNAN of infinities and NaN. "f" gives a face of at
// least three corners, separated by blanks: v, v/vt, v//vn or v/vt/vn with
// 1-based or negative (relative) indices, each read as strtol reads it (an
// explicit '+' is allowed; a '#' right after the last one starts a comment).
// A vertex index of 0 or one that names no line of the file is an error; so
// is such a UV index, except in a file of no vt line at all, whose faces then
// get no UVs, with a warning. Normals are not read, so their indices are
// checked only for 0 and size. A '\' that joins a line starting a
// statement (v, f, g, usemtl ...) to the one before is read as the format
// says, with a warning naming both lines. Every other statement is skipped
// (the names of "o" statements go to `options.objects` when given; "l" and
// "p" statements are counted in the result). A NUL byte or a UTF-16
// byte-order mark is an error. The stream is read in large blocks from where
// it stands to its end, and not closed.
ObjResult readObj(std::FILE* stream, meshcache::CacheFrame& frame, const ObjReadOptions& options = {});
ObjResult readObj(std::string_view text, meshcache::CacheFrame& frame, const ObjReadOptions& options = {});

}  // namespace objreader
