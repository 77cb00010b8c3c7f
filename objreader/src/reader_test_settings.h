// Settings through which tests and fuzzing reach the reader's rare paths
// cheaply. Set them before a read starts, never while one runs; programs
// leave them as they are.
#pragma once

#include <cstddef>

namespace objreader::detail {

struct ReaderTestSettings {
    bool piecesInline = false;         // pieces read one after the other on the calling thread
    std::size_t streamBlockBytes = 0;  // a stream read in blocks of this many bytes (0: the usual)
    bool generalReadingOnly = false;   // every statement read the general way, the common forms' fast path left out
};

ReaderTestSettings& readerTestSettings();

}  // namespace objreader::detail
