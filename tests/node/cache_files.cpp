/*
 * Builds small meshes whose points follow a formula of the frame number, and the header bytes and
 * NURBS files used beside them. Both strip builders take their points from one function and add
 * UVs last, because the UV ids are a copy of the finished polygon corners.
 */
#include "cache_files.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "meshcache/cache_io.h"

namespace nodetest {

std::vector<meshcache::CachePoint> stripPoints(int frame, int quads)
{
    std::vector<meshcache::CachePoint> points;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column <= quads; ++column) {
            meshcache::CachePoint point;
            point.x = column + frame;
            point.y = row + 10.0 * frame;
            point.z = -frame;
            points.push_back(point);
        }
    }
    return points;
}

namespace {

void addUvs(meshcache::CacheFrame& mesh)
{
    for (const meshcache::CachePoint& point : mesh.points) {
        mesh.uValues.push_back(static_cast<float>(point.x) * 0.5f);
        mesh.vValues.push_back(static_cast<float>(point.y) * 0.25f);
    }
    // There is one UV per point, in point order, so a corner's UV id equals its point id.
    mesh.uvIds = mesh.polygonConnects;
}

}  // namespace

meshcache::CacheFrame stripFrame(int frame, int quads)
{
    meshcache::CacheFrame mesh;
    mesh.points = stripPoints(frame, quads);
    const int rowLength = quads + 1;
    for (int quad = 0; quad < quads; ++quad) {
        mesh.polygonCounts.push_back(4);
        // Goes round the quad: with two quads a row has 3 points, giving 0, 1, 4, 3 and then 1, 2,
        // 5, 4.
        for (int corner : {quad, quad + 1, rowLength + quad + 1, rowLength + quad}) {
            mesh.polygonConnects.push_back(corner);
        }
    }
    addUvs(mesh);
    return mesh;
}

meshcache::CacheFrame triangulatedStripFrame(int frame, int quads)
{
    meshcache::CacheFrame mesh;
    mesh.points = stripPoints(frame, quads);
    const int rowLength = quads + 1;
    for (int quad = 0; quad < quads; ++quad) {
        // Splits the quad along one diagonal: 0, 1, 4 and 0, 4, 3 for the first of two quads.
        for (int corner : {quad, quad + 1, rowLength + quad + 1, quad, rowLength + quad + 1, rowLength + quad}) {
            mesh.polygonConnects.push_back(corner);
        }
        mesh.polygonCounts.push_back(3);
        mesh.polygonCounts.push_back(3);
    }
    addUvs(mesh);
    return mesh;
}

void writeNurbsFrame(const std::string& path, const std::vector<meshcache::CachePoint>& cvs)
{
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr) << path;
    const meshcache::CacheStatus status = meshcache::writeNurbsCacheFrame(stream, cvs);
    // Closed before the checks, since a failed ASSERT returns at once. The result matters because
    // buffered bytes may reach the disk only here.
    const int closed = std::fclose(stream);
    ASSERT_TRUE(status.ok()) << path << ": " << meshcache::describe(status);
    ASSERT_EQ(closed, 0) << path;
}

std::vector<unsigned char> headerBytes(int polygons, int vertices, int faceVertices, int uvs)
{
    std::vector<unsigned char> bytes;
    for (int value : {polygons, vertices, faceVertices, uvs}) {
        // The unsigned form gives negative counts their two's complement bytes: -4 becomes fc ff
        // ff ff.
        const auto bits = static_cast<unsigned int>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<unsigned char>((bits >> shift) & 0xffu));
        }
    }
    return bytes;
}

}  // namespace nodetest
