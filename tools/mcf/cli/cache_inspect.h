// Loading one mesh cache file for inspection, checked as `validate` checks
// it (which `info`, `to-obj` and `preview` rely on).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"
#include "meshcache/cache_status.h"

namespace mcf {

// The library tells the variants apart (meshcache::variantOf).
using CacheVariant = meshcache::CacheVariant;

const char* variantName(CacheVariant variant);  // "unknown", "mesh", "nurbs"

struct CacheFileReport {
    std::string path;
    bool opened = false;
    std::string openError;  // when !opened
    std::uint64_t fileSize = 0;
    bool headerRead = false;  // the file holds at least the 16-byte header
    meshcache::CacheHeader header;
    bool expectedSizeKnown = false;  // false when a count is negative
    std::uint64_t expectedSize = 0;  // 16 + 4P + 8F + 24V + 16U
    bool frameRead = false;          // the library reader took the file whole
    meshcache::CacheStatus readStatus;
    meshcache::CacheFrame frame;  // when frameRead
    CacheVariant variant = CacheVariant::Unknown;
    std::vector<std::string> problems;  // empty when every check holds

    bool valid() const { return opened && frameRead && problems.empty(); }
};

// Runs the checks of `validate` on the file (<meshcache/frame_check.h>; warnings are
// not problems), then reads the whole frame through the library reader.
// Never fails as a call: whatever went wrong is in the report.
CacheFileReport inspectCacheFile(const std::string& path);

// One line for the first problem, or for the open failure: what `validate`
// and the converters print after the file name.
std::string firstProblem(const CacheFileReport& report);

}  // namespace mcf
