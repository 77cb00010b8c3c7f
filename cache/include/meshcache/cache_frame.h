// One frame of one polygon mesh as a mesh cache file holds it.
//
// File layout (all little-endian, no gaps, no magic, no version):
//   header   16 bytes: int32 P (polygons), V (points), F (face vertices), U (UVs)
//   section1 P x int32               polygon vertex counts
//   section2 F x (int32, int32)      vertex id, UV id
//   section3 V x (f64, f64, f64)     x, y, z
//   section4 U x (f64, f64)          u, v
// A complete file is 16 + 4P + 8F + 24V + 16U bytes. Note the header names V
// before F while section 2 (F) comes before section 3 (V).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace meshcache {

struct CacheHeader {
    std::int32_t polygonCount = 0;     // P
    std::int32_t vertexCount = 0;      // V
    std::int32_t faceVertexCount = 0;  // F
    std::int32_t uvCount = 0;          // U
};

constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kPolygonCountBytes = 4;
constexpr std::size_t kFaceVertexBytes = 8;
constexpr std::size_t kPointBytes = 24;
constexpr std::size_t kUvBytes = 16;

// A point as the host keeps it: four doubles, w = 1 for every point read.
// Layout-compatible with double[4], so arrays of them can be handed to APIs
// that take blocks of four doubles.
struct CachePoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};
static_assert(sizeof(CachePoint) == 4 * sizeof(double), "CachePoint must be four packed doubles");

// The owning in-memory form of one file.
struct CacheFrame {
    std::vector<std::int32_t> polygonCounts;    // P
    std::vector<std::int32_t> polygonConnects;  // F vertex ids
    std::vector<std::int32_t> uvIds;            // F UV ids (writers need at least F)
    std::vector<CachePoint> points;             // V
    std::vector<float> uValues;                 // U
    std::vector<float> vValues;                 // U (writers need at least U)
};

// A read-only view of a frame held in someone else's arrays (the host's, for
// instance), so a writer can take them without copying the mesh first.
struct CacheFrameView {
    const std::int32_t* polygonCounts = nullptr;
    std::size_t polygonCount = 0;
    const std::int32_t* polygonConnects = nullptr;
    const std::int32_t* uvIds = nullptr;  // faceVertexCount entries
    std::size_t faceVertexCount = 0;
    const CachePoint* points = nullptr;
    std::size_t pointCount = 0;
    const float* uValues = nullptr;
    const float* vValues = nullptr;  // uvCount entries
    std::size_t uvCount = 0;
};

// View of a CacheFrame. Precondition: uvIds.size() >= polygonConnects.size()
// and vValues.size() >= uValues.size() (asserted in debug builds).
CacheFrameView viewOf(const CacheFrame& frame);

}  // namespace meshcache
