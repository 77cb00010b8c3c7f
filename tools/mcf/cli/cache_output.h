// Writing one cache frame as a file of the variant it stands for, in the
// shape an atomic output's writer takes.
#pragma once

#include <cstdio>
#include <string>

#include "cli/cache_inspect.h"
#include "meshcache/cache_frame.h"

namespace mcf {

// A NURBS-variant frame is written as control vertices only, anything else
// as a mesh. False with the library's description of the failure in `error`.
bool writeCacheVariant(std::FILE* stream, const meshcache::CacheFrame& frame, CacheVariant variant, std::string& error);

}  // namespace mcf
