// The OBJ reading the conversion command started from, kept word for word
// as the benchmarks' baseline: fgets into a 512-character line buffer,
// sscanf for points and texture coordinates, and faces cut into tokens of at
// most 31 characters that atoi converts, the corner count being the number
// of blanks. Not for use: it cuts long lines and misreads most face forms.
#pragma once

#include <cstdio>

#include "meshcache/cache_frame.h"

namespace objbench {

// Empties `frame` (keeping its capacity) and fills it from `stream`.
void readObjLiterally(std::FILE* stream, meshcache::CacheFrame& frame);

}  // namespace objbench
