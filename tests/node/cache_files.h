// Cache files for the node's tests, written with the cache library's writer.
#pragma once

#include <string>
#include <vector>

#include "meshcache/cache_frame.h"
#include "testsupport/file_contents.h"
#include "testsupport/frame_files.h"

namespace nodetest {

// Whole files and frames written with the cache library's writer, failing the
// current test when they can't be.
using testsupport::readFile;
using testsupport::writeFile;
using testsupport::writeFrame;

// A strip of `quads` quads in the XY plane, two rows of quads + 1 points,
// with UVs. Point i of stored frame f is (i + f, 10 f, -f) (x then shifted
// by the column, y by the row), so every frame's points differ and the blend
// of two frames lands on the straight line between them.
meshcache::CacheFrame stripFrame(int frame, int quads = 2);
std::vector<meshcache::CachePoint> stripPoints(int frame, int quads = 2);

// The same points as stripFrame but a different topology: triangles.
meshcache::CacheFrame triangulatedStripFrame(int frame, int quads = 2);

// Writes the NURBS variant: header (1, N, 1, 1), no UV section.
void writeNurbsFrame(const std::string& path, const std::vector<meshcache::CachePoint>& cvs);

// Little-endian int32 header of a cache file, for hand-made broken files.
std::vector<unsigned char> headerBytes(int polygons, int vertices, int faceVertices, int uvs);

}  // namespace nodetest
