// Frames read into and written from the host's arrays, in place (the
// stand-in) and via scratch blocks (what a real SDK build does): the same
// arrays and the same bytes either way.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>

#include "cache_files.h"
#include "host_frame_reader.h"
#include "host_frame_writer.h"
#include "node_scene.h"

namespace nodetest {
namespace {

// Owns one set of host arrays. The readers fill them through view(), and the tests then look at
// the members themselves, so an Arrays object has to outlive the view made from it.
struct Arrays {
    MPointArray points;
    MIntArray polygonCounts;
    MIntArray polygonConnects;
    MIntArray uvIds;
    MFloatArray uValues;
    MFloatArray vValues;
    HostFrameArrays view() { return {points, polygonCounts, polygonConnects, uvIds, uValues, vValues}; }
};

// The valuesOf overloads turn host arrays and library vectors into plain lists of doubles, so that
// one EXPECT_EQ compares length and contents together. A double holds every 32-bit int and float
// exactly, so nothing is rounded on the way.
template <typename Array>
std::vector<double> valuesOf(const Array& array)
{
    std::vector<double> values;
    for (unsigned int i = 0; i < array.length(); ++i) {
        values.push_back(array[i]);
    }
    return values;
}

// Each point becomes four numbers, w included, so a wrong w fails the comparison just as a wrong x
// does.
std::vector<double> valuesOf(const MPointArray& array)
{
    std::vector<double> values;
    for (unsigned int i = 0; i < array.length(); ++i) {
        values.insert(values.end(), {array[i].x, array[i].y, array[i].z, array[i].w});
    }
    return values;
}

template <typename Number>
std::vector<double> valuesOf(const std::vector<Number>& numbers)
{
    return std::vector<double>(numbers.begin(), numbers.end());
}

// The library's points are listed without a w, so 1.0 is put in its place; host points must
// therefore have w equal to 1 to match.
std::vector<double> valuesOf(const std::vector<meshcache::CachePoint>& points)
{
    std::vector<double> values;
    for (const meshcache::CachePoint& point : points) {
        values.insert(values.end(), {point.x, point.y, point.z, 1.0});
    }
    return values;
}

void expectArraysHold(Arrays& arrays, const meshcache::CacheFrame& frame)
{
    EXPECT_EQ(valuesOf(arrays.points), valuesOf(frame.points));
    EXPECT_EQ(valuesOf(arrays.polygonCounts), valuesOf(frame.polygonCounts));
    EXPECT_EQ(valuesOf(arrays.polygonConnects), valuesOf(frame.polygonConnects));
    EXPECT_EQ(valuesOf(arrays.uvIds), valuesOf(frame.uvIds));
    EXPECT_EQ(valuesOf(arrays.uValues), valuesOf(frame.uValues));
    EXPECT_EQ(valuesOf(arrays.vValues), valuesOf(frame.vValues));
}

using FrameReader = meshcache::CacheStatus (*)(std::FILE*, const HostFrameArrays&);
using PointsReader = meshcache::CacheStatus (*)(std::FILE*, MPointArray&);

// One route for reading. Each test runs its whole body once per entry, and the name goes into the
// trace of a failure.
struct Way {
    const char* name;
    FrameReader readFrame;
    PointsReader readPoints;
};

// The in-place functions are listed only where the host's arrays are contiguous. The other two
// entries run in every build.
const Way kWays[] = {
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
    {"in place", readHostFrameInPlace, readHostPointsInPlace},
#endif
    {"via scratch", readHostFrameViaScratch, readHostPointsViaScratch},
    {"as built", readHostFrame, readHostPoints},
};

class HostFrameReaderTest : public NodeScene {
protected:
    // A failed open is checked by hand because gtest's ASSERT macros can't be used in a function
    // that returns a value. The made-up ReadFailed status lets the caller's own check fail too.
    meshcache::CacheStatus readFrame(const Way& way, const std::string& file, Arrays& arrays)
    {
        std::FILE* stream = std::fopen(file.c_str(), "rb");
        EXPECT_NE(stream, nullptr) << file;
        if (stream == nullptr) {
            return {meshcache::CacheError::ReadFailed, meshcache::CacheSection::Header};
        }
        const meshcache::CacheStatus status = way.readFrame(stream, arrays.view());
        std::fclose(stream);
        return status;
    }
    meshcache::CacheStatus readPoints(const Way& way, const std::string& file, MPointArray& points)
    {
        std::FILE* stream = std::fopen(file.c_str(), "rb");
        EXPECT_NE(stream, nullptr) << file;
        if (stream == nullptr) {
            return {meshcache::CacheError::ReadFailed, meshcache::CacheSection::Header};
        }
        const meshcache::CacheStatus status = way.readPoints(stream, points);
        std::fclose(stream);
        return status;
    }
};

// The same arrays take 82 points, then 4, then none. Going from large to small means that a reader
// which only overwrites the front, without shortening the arrays, leaves values behind and fails.
TEST_F(HostFrameReaderTest, WholeFramesReplaceWhatTheArraysHeld)
{
    const meshcache::CacheFrame big = stripFrame(3, 40);
    const meshcache::CacheFrame small = triangulatedStripFrame(-2, 1);
    const meshcache::CacheFrame empty;
    writeFrame(path("big.mcf"), big);
    writeFrame(path("small.mcf"), small);
    writeFrame(path("empty.mcf"), empty);
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        Arrays arrays;
        ASSERT_TRUE(readFrame(way, path("big.mcf"), arrays).ok());
        expectArraysHold(arrays, big);
        ASSERT_TRUE(readFrame(way, path("small.mcf"), arrays).ok());
        expectArraysHold(arrays, small);
        ASSERT_TRUE(readFrame(way, path("empty.mcf"), arrays).ok());
        expectArraysHold(arrays, empty);
    }
}

TEST_F(HostFrameReaderTest, NurbsVariantGivesNoUvs)
{
    const std::vector<meshcache::CachePoint> cvs = stripPoints(5, 7);
    writeNurbsFrame(path("nurbs.mcf"), cvs);
    // A frame with UVs is read first, so the empty UV arrays expected afterwards must come from
    // the reader clearing them.
    writeFrame(path("uvs.mcf"), stripFrame(1));
    meshcache::CacheFrame expected;
    expected.points = cvs;
    expected.polygonCounts = {0};
    expected.polygonConnects = {0};
    expected.uvIds = {0};
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        Arrays arrays;
        ASSERT_TRUE(readFrame(way, path("uvs.mcf"), arrays).ok());
        ASSERT_TRUE(readFrame(way, path("nurbs.mcf"), arrays).ok());
        expectArraysHold(arrays, expected);
    }
}

// The two kinds of reader treat failure differently: a frame reader changes nothing unless the
// whole file is good, while a points reader leaves its array empty. The blending code can then
// tell a missing second sample by its length.
TEST_F(HostFrameReaderTest, RefusedFilesLeaveTheFrameArraysAndEmptyThePoints)
{
    const meshcache::CacheFrame kept = stripFrame(8);
    writeFrame(path("kept.mcf"), kept);
    const std::vector<unsigned char> whole = readFile(path("kept.mcf"));
    writeFile(path("truncated.mcf"), std::vector<unsigned char>(whole.begin(), whole.end() - 1));
    writeFile(path("negative.mcf"), headerBytes(1, -4, 4, 0));
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        for (const char* broken : {"truncated.mcf", "negative.mcf"}) {
            SCOPED_TRACE(broken);
            Arrays arrays;
            // The arrays are filled afresh for each broken file, so one failure can't hide what
            // the next one does.
            ASSERT_TRUE(readFrame(way, path("kept.mcf"), arrays).ok());
            EXPECT_FALSE(readFrame(way, path(broken), arrays).ok());
            expectArraysHold(arrays, kept);
        }
        MPointArray points;
        ASSERT_TRUE(readPoints(way, path("kept.mcf"), points).ok());
        EXPECT_EQ(valuesOf(points), valuesOf(kept.points));
        EXPECT_FALSE(readPoints(way, path("negative.mcf"), points).ok());
        EXPECT_EQ(points.length(), 0u);
    }
}

using MeshWriter = meshcache::CacheStatus (*)(std::FILE*, HostMeshArrays&);
using CvsWriter = meshcache::CacheStatus (*)(std::FILE*, MPointArray&);

// Gives the scratch writer the exact function type that the table below stores; cvsViaScratch does
// the same for CVs.
meshcache::CacheStatus meshViaScratch(std::FILE* stream, HostMeshArrays& mesh)
{
    return writeHostMeshViaScratch(stream, mesh);
}

meshcache::CacheStatus cvsViaScratch(std::FILE* stream, MPointArray& cvs)
{
    return writeHostCvsViaScratch(stream, cvs);
}

const struct {
    const char* name;
    MeshWriter writeMesh;
    CvsWriter writeCvs;
} kWriters[] = {
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
    {"in place", writeHostMeshInPlace, writeHostCvsInPlace},
#endif
    {"via scratch", meshViaScratch, cvsViaScratch},
    {"as built", writeHostMesh, writeHostCvs},
};

// Takes the write step as a callable so that meshes and CVs share the file handling. The stream is
// closed before the file is read back, as buffered bytes might otherwise be missing.
template <typename Write>
std::vector<unsigned char> bytesWritten(const std::string& file, Write write)
{
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    EXPECT_NE(stream, nullptr) << file;
    if (stream == nullptr) {
        return {};
    }
    EXPECT_TRUE(write(stream).ok());
    std::fclose(stream);
    return readFile(file);
}

// The bytes the library writes for the same frame held in its own arrays.
// UV arrays of different lengths write the shorter count of both.
TEST_F(HostFrameReaderTest, EveryWriterWritesTheLibrarysBytes)
{
    // Three quads give 8 points and so 8 UVs. The host mesh gets a ninth U below while this frame
    // keeps 8, so the files match only if the writers leave the extra U out.
    meshcache::CacheFrame frame = stripFrame(4, 3);
    HostMeshArrays mesh;
    for (std::int32_t count : frame.polygonCounts)
        mesh.polygonCounts.append(count);
    for (std::int32_t id : frame.polygonConnects)
        mesh.polygonConnects.append(id);
    for (std::int32_t id : frame.uvIds)
        mesh.uvIds.append(id);
    mesh.points = toHostPoints(frame.points);
    for (float u : frame.uValues)
        mesh.uValues.append(u);
    for (float v : frame.vValues)
        mesh.vValues.append(v);
    mesh.uValues.append(99.0f);  // one U more than there are Vs
    writeFrame(path("expected.mcf"), frame);
    writeNurbsFrame(path("expected-cvs.mcf"), frame.points);
    // Every writer reuses the same two file names. Opening with "wb" empties the file first, so no
    // bytes of the previous writer remain.
    for (const auto& way : kWriters) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(bytesWritten(path("mesh.mcf"), [&](std::FILE* s) { return way.writeMesh(s, mesh); }),
                  readFile(path("expected.mcf")));
        EXPECT_EQ(bytesWritten(path("cvs.mcf"), [&](std::FILE* s) { return way.writeCvs(s, mesh.points); }),
                  readFile(path("expected-cvs.mcf")));
    }
}

}  // namespace
}  // namespace nodetest
