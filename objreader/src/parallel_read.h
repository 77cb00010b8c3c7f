// Reading a large text on several threads: the text is taken in windows,
// each cut at line ends into one piece per thread, the pieces read on their
// own and put together in order (relative indices moved by the lines before
// their piece). Only a text that reads without any error is read this way;
// at the first doubt (an error, an index that the whole file cannot back,
// a statement that a window cannot hold) the caller reads it again on one
// thread, which gives every error with its line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "meshcache/cache_frame.h"
#include "objreader/obj_reader.h"

namespace objreader::detail {

// Texts shorter than this are read on one thread: the threads would not pay.
constexpr long long kPiecesFrom = 8ll << 20;

// Text per thread and window: big enough that handing out the pieces is lost
// in the reading, small enough that a window and its pieces' arrays add
// little to the frame's own memory.
// Where threads are started for every window (Windows), windows are larger.
#if defined(_WIN32)
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
#else
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
#endif

// True when `text` was read whole into `frame` (and `objects`, if given);
// `result`, when given, then gets what the read left out.
bool readInPieces(std::string_view text, unsigned threads, meshcache::CacheFrame& frame, ObjObjects* objects,
                  ObjResult* result = nullptr);

// The same for a stream from where it stands to its end (`bytes` long). On
// false the stream stands anywhere.
bool readInPieces(std::FILE* stream, long long bytes, unsigned threads, meshcache::CacheFrame& frame,
                  ObjObjects* objects, ObjResult* result = nullptr);

}  // namespace objreader::detail
