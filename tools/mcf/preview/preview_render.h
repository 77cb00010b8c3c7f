// Contact sheets: a grid of small renders of a few frames of a cache, each
// an orthographic 3/4 view (from the front right, above) drawn as wireframe
// polygon edges or flat-shaded polygons, labelled with its frame number.
// All thumbnails share one projection and scale, so motion between them
// shows. Rendered with cairo into a PNG held in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/cache_inspect.h"
#include "meshcache/cache_frame.h"

namespace mcf {

struct PreviewFrame {
    std::int32_t frame = 0;
    const meshcache::CacheFrame* mesh = nullptr;
    CacheVariant variant = CacheVariant::Mesh;  // NURBS frames are drawn as their control vertices
};

struct PreviewOptions {
    int columns = 4;
    int thumbnailSize = 240;  // pixels, square
    bool shaded = false;
};

// Precondition: every mesh passed the checks of inspectCacheFile. False with a reason
// when cairo refuses (out of memory, for instance).
bool renderContactSheet(const std::vector<PreviewFrame>& frames, const PreviewOptions& options,
                        std::vector<unsigned char>& png, std::string& error);

// Up to `count` frames spread evenly over [first, last], both ends included.
std::vector<std::int32_t> spreadFrames(std::int32_t first, std::int32_t last, int count);

}  // namespace mcf
