// Frames read into and written from the host's arrays, in place (the
// stand-in) and via scratch blocks (what a real SDK build does): the same
// arrays and the same bytes either way.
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

// Runs the same frame files through interchangeable ways of reading and writing host arrays and
// holds each way to one expected result. The frame comes from the scene helpers, goes to disk, is
// read into an Arrays through a table of function pointers, and is compared value by value with
// the original. Writing goes the other way: host arrays filled from a frame are written by each
// row of a second table and the file bytes are compared. Reads within one test share the same
// Arrays, so what an earlier read left there is part of what is tested.
struct Arrays {
    MPointArray points;
    MIntArray polygonCounts;
    MIntArray polygonConnects;
    MIntArray uvIds;
    MFloatArray uValues;
    MFloatArray vValues;
    // The view refers to these members, so what a reader puts through it lands here; the Arrays
    // must outlive the call that uses it.
    HostFrameArrays view() { return {points, polygonCounts, polygonConnects, uvIds, uValues, vValues}; }
};

// Everything is compared as double, which holds 32-bit ints and floats exactly, so host and
// library arrays can be matched without a tolerance.
template <typename Array>
std::vector<double> valuesOf(const Array& array)
{
    std::vector<double> values;
    for (unsigned int i = 0; i < array.length(); ++i) {
        values.push_back(array[i]);
    }
    return values;
}

// Preferred over the template for points. It keeps w, four numbers a point, so a reader that
// leaves w at something other than 1 fails the comparison.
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

// A cache point has no w, so 1.0 is put in its place: (3, 30, -3) becomes 3, 30, -3, 1 and lines
// up with the host overload.
std::vector<double> valuesOf(const std::vector<meshcache::CachePoint>& points)
{
    std::vector<double> values;
    for (const meshcache::CachePoint& point : points) {
        values.insert(values.end(), {point.x, point.y, point.z, 1.0});
    }
    return values;
}

// Vector equality compares lengths too, so values left over behind a shorter frame count as a
// difference.
void expectArraysHold(Arrays& arrays, const meshcache::CacheFrame& frame)
{
    EXPECT_EQ(valuesOf(arrays.points), valuesOf(frame.points));
    EXPECT_EQ(valuesOf(arrays.polygonCounts), valuesOf(frame.polygonCounts));
    EXPECT_EQ(valuesOf(arrays.polygonConnects), valuesOf(frame.polygonConnects));
    EXPECT_EQ(valuesOf(arrays.uvIds), valuesOf(frame.uvIds));
    EXPECT_EQ(valuesOf(arrays.uValues), valuesOf(frame.uValues));
    EXPECT_EQ(valuesOf(arrays.vValues), valuesOf(frame.vValues));
}

// One way of reading, as the node uses it: read into the samples' own
// storage, take it into the arrays only when the file read whole.
template <typename Samples>
mc_error readFrameThrough(const std::string& file, const HostFrameArrays& target)
{
    // A new object for each read, so nothing is carried over from an earlier file.
    Samples samples;
    const mc_error read = mc_read_frame_file(file.c_str(), samples.firstSample());
    if (read == MC_OK) {
        samples.takeFirstSample(target);
    }
    return read;
}

// The same pattern for the second sample, of which just the points are wanted: the next-sample
// pair of calls takes the place of the first-sample pair.
template <typename Samples>
mc_error readPointsThrough(const std::string& file, MPointArray& points)
{
    Samples samples;
    const mc_error read = mc_read_points_file(file.c_str(), samples.nextSample());
    if (read == MC_OK) {
        samples.takeNextSample(points);
    }
    return read;
}

// Plain function pointers let the instantiations for unrelated sample types stand in one table.
struct Way {
    const char* name;
    mc_error (*readFrame)(const std::string&, const HostFrameArrays&);
    mc_error (*readPoints)(const std::string&, MPointArray&);
};

// Reading in place needs host arrays with contiguous storage, so that row depends on the build;
// the scratch row is there in each build and the table is never empty.
const Way kWays[] = {
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
    {"in place", readFrameThrough<HostSamplesInPlace>, readPointsThrough<HostSamplesInPlace>},
#endif
    {"via scratch", readFrameThrough<HostSamplesViaScratch>, readPointsThrough<HostSamplesViaScratch>},
};

class HostFrameReaderTest : public NodeScene {
protected:
    bool readFrame(const Way& way, const std::string& file, Arrays& arrays)
    {
        return way.readFrame(file, arrays.view()) == MC_OK;
    }
    bool readPoints(const Way& way, const std::string& file, MPointArray& points)
    {
        return way.readPoints(file, points) == MC_OK;
    }
};

// The order big, small, empty matters: the 40-quad strip fills the arrays first, so a reader that
// overwrites without shortening would leave its tail behind, and the empty frame must bring each
// array down to length 0.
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
        ASSERT_TRUE(readFrame(way, path("big.mcf"), arrays));
        expectArraysHold(arrays, big);
        ASSERT_TRUE(readFrame(way, path("small.mcf"), arrays));
        expectArraysHold(arrays, small);
        ASSERT_TRUE(readFrame(way, path("empty.mcf"), arrays));
        expectArraysHold(arrays, empty);
    }
}

TEST_F(HostFrameReaderTest, NurbsVariantGivesNoUvs)
{
    const std::vector<meshcache::CachePoint> cvs = stripPoints(5, 7);
    writeNurbsFrame(path("nurbs.mcf"), cvs);
    writeFrame(path("uvs.mcf"), stripFrame(1));
    // One polygon of zero vertices with a single connect and UV id, both 0. The uValues and
    // vValues stay empty, so whatever the frame read first leaves there would show.
    meshcache::CacheFrame expected;
    expected.points = cvs;
    expected.polygonCounts = {0};
    expected.polygonConnects = {0};
    expected.uvIds = {0};
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        Arrays arrays;
        ASSERT_TRUE(readFrame(way, path("uvs.mcf"), arrays));
        ASSERT_TRUE(readFrame(way, path("nurbs.mcf"), arrays));
        expectArraysHold(arrays, expected);
    }
}

TEST_F(HostFrameReaderTest, RefusedFilesLeaveTheArrays)
{
    const meshcache::CacheFrame kept = stripFrame(8);
    writeFrame(path("kept.mcf"), kept);
    const std::vector<unsigned char> whole = readFile(path("kept.mcf"));
    // One byte short of whole: a reader that filled the arrays as it went would have changed
    // nearly everything before noticing.
    writeFile(path("truncated.mcf"), std::vector<unsigned char>(whole.begin(), whole.end() - 1));
    writeFile(path("negative.mcf"), headerBytes(1, -4, 4, 0));
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        for (const char* broken : {"truncated.mcf", "negative.mcf"}) {
            SCOPED_TRACE(broken);
            // Each broken file gets its own arrays, loaded with the good frame first, so that
            // there is something to lose.
            Arrays arrays;
            ASSERT_TRUE(readFrame(way, path("kept.mcf"), arrays));
            EXPECT_FALSE(readFrame(way, path(broken), arrays));
            expectArraysHold(arrays, kept);
        }
        MPointArray points;
        ASSERT_TRUE(readPoints(way, path("kept.mcf"), points));
        EXPECT_EQ(valuesOf(points), valuesOf(kept.points));
        EXPECT_FALSE(readPoints(way, path("negative.mcf"), points));
        EXPECT_EQ(valuesOf(points), valuesOf(kept.points));
    }
}

using MeshWriter = mc_write_outcome (*)(const char*, HostMeshArrays&, char**);
using CvsWriter = mc_write_outcome (*)(const char*, MPointArray&, char**);

// Has exactly the MeshWriter signature, so that its address fits the table; the scratch writer is
// called with its arguments passed straight on.
mc_write_outcome meshViaScratch(const char* path, HostMeshArrays& mesh, char** why)
{
    return writeHostMeshViaScratch(path, mesh, why);
}

mc_write_outcome cvsViaScratch(const char* path, MPointArray& cvs, char** why)
{
    return writeHostCvsViaScratch(path, cvs, why);
}

// The last row leaves the choice of way to writeHostMesh and writeHostCvs, so those entry points
// are held to the same bytes as the explicit ways.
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

template <typename Write>
std::vector<unsigned char> bytesWritten(const std::string& file, Write write)
{
    char* why = nullptr;
    // A non-fatal check, because a fatal one cannot be used in a function that returns a value.
    // The outcome matters as the ways share one file name: an old file from the way before could
    // otherwise pass for a new one.
    EXPECT_EQ(write(file.c_str(), &why), MC_WRITTEN) << (why ? why : "");
    // Freed only after the check above has had its chance to print the text.
    mc_text_free(why);
    return readFile(file);
}

// The bytes the library writes for the same frame held in its own arrays.
// UV arrays of different lengths write the shorter count of both.
TEST_F(HostFrameReaderTest, EveryWriterWritesTheLibrarysBytes)
{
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
    // The frame does not have the extra 99, so the expected file holds the count that both UV
    // arrays share.
    writeFrame(path("expected.mcf"), frame);
    writeNurbsFrame(path("expected-cvs.mcf"), frame.points);
    for (const auto& way : kWriters) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(
            bytesWritten(path("mesh.mcf"), [&](const char* p, char** why) { return way.writeMesh(p, mesh, why); }),
            readFile(path("expected.mcf")));
        EXPECT_EQ(
            bytesWritten(path("cvs.mcf"), [&](const char* p, char** why) { return way.writeCvs(p, mesh.points, why); }),
            readFile(path("expected-cvs.mcf")));
    }
}

// Fewer UV ids than face vertices: no writer reads past them, the frame is
// refused and an earlier file stays.
TEST_F(HostFrameReaderTest, WritersRefuseTooFewUvIds)
{
    const meshcache::CacheFrame frame = stripFrame(2);
    HostMeshArrays mesh;
    for (std::int32_t count : frame.polygonCounts)
        mesh.polygonCounts.append(count);
    for (std::int32_t id : frame.polygonConnects)
        mesh.polygonConnects.append(id);
    // One id against the eight face vertices of two quads.
    mesh.uvIds.append(0);
    mesh.points = toHostPoints(frame.points);
    // Not a frame at all, just bytes that show whether the file was touched.
    writeFile(path("earlier.mcf"), std::vector<unsigned char>{1, 2, 3});
    for (const auto& way : kWriters) {
        SCOPED_TRACE(way.name);
        // Reset for each writer, so a text found afterwards was set by this call.
        char* why = nullptr;
        EXPECT_EQ(way.writeMesh(path("earlier.mcf").c_str(), mesh, &why), MC_WRITE_NOT_DONE);
        EXPECT_NE(why, nullptr);
        mc_text_free(why);
        EXPECT_EQ(readFile(path("earlier.mcf")), (std::vector<unsigned char>{1, 2, 3}));
    }
}

}  // namespace
}  // namespace nodetest
