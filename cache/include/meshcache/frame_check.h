// The checks of a frame file made while the file streams past in blocks
// of whole records, so a frame of any size costs one read and one pass and
// no memory of its size: what the playback node and the other programs that
// take these files need of one frame, and of a frame against the first frame
// of its sequence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"

namespace meshcache {

// The first frame of a sequence, as the others are compared with it: its
// counts and the raw bytes of its polygon sizes and face vertices.
struct TopologyReference {
    bool set = false;
    std::string file;
    CacheHeader header;
    std::vector<unsigned char> polygonCounts;    // 4P bytes as stored
    std::vector<unsigned char> faceVertices;     // 8F bytes as stored
    std::vector<std::int64_t> polygonBlockSums;  // the sizes added up, per block the checks read
};

struct FrameCheck {
    std::string path;
    bool opened = false;
    std::uint64_t fileSize = 0;
    bool headerRead = false;
    CacheHeader header;
    CacheVariant variant = CacheVariant::Unknown;
    std::vector<std::string> errors;    // the file cannot be used as it is
    std::vector<std::string> warnings;  // it can, but a consumer may choke on it (non-finite values)

    bool passes(bool strict) const { return opened && errors.empty() && (!strict || warnings.empty()); }
};

// Checks one file: the counts against its length, polygon sizes (not below
// 3, adding up to the face-vertex count), vertex ids below the point count,
// UV ids below the UV count or -1 (not looked at when the file has no UVs:
// they mean nothing then), finite points and UVs. With `reference` set, the
// counts, polygon sizes and vertex ids (and UV ids where both files have UVs)
// must be the reference's; with `reference` unset and `keep` true, the
// file's become the reference when it passes.
FrameCheck checkFrameFile(const std::string& path, TopologyReference& reference, bool keep);

}  // namespace meshcache
