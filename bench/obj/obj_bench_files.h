// The generated OBJ files the reader benchmarks read.
#pragma once

#include <string>

namespace objbench {

// A 1001 x 1001 grid: 1,002,001 points, texture coordinates and normals,
// 1,000,000 quads of v/vt/vn corners, as exporters write them (167 MB).
bool writeQuadGridObj(const std::string& path);

// 1,000,000 points and 2,000,000 triangles of plain `f a b c` corners, as
// CAD tools write them (76 MB).
bool writeCadTrianglesObj(const std::string& path);

// A scanned-model-like file: `count` points with six significant digits in
// %g form, then about twice as many triangles of plain corners that wander
// over the points as a scan's triangulation does.
bool writeScannedObj(const std::string& path, int count);

// Frame `frame` of an animated 120 x 120 grid, as an exporter writes one
// OBJ per frame: points, texture coordinates, quads of v/vt corners (1.35 MB).
bool writeWaveFrameObj(const std::string& path, int frame);

}  // namespace objbench
