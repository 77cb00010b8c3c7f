// Frame file names. The prefix and folder are used exactly as given: nothing
// is added or normalised, so a folder ending in "/" gives a doubled separator.
#pragma once

#include <cstdint>
#include <string>

namespace meshcache {

// What every frame file's name ends in; frame_scan.h reads names back by it.
constexpr char kFrameFileSuffix[] = ".mcf";

// "{prefix}.{frame}.mcf", frame in plain decimal ("%d").
std::string frameFileName(const std::string& prefix, std::int32_t frame);

// "{directory}/{name}.{frame}.mcf".
std::string captureFileName(const std::string& directory, const std::string& name, std::int32_t frame);

}  // namespace meshcache
