// mcf's subcommands end to end: the built program run on fixture files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/subcommands.h"
#include "mcf_test_support.h"
#include "meshcache/cache_io.h"
#include "meshcache/sampling.h"
#include "objreader/obj_reader.h"

namespace mcftest {
namespace {

using meshcache::CacheFrame;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The header and sections of twoQuads(), by hand: 6 points, 2 polygons of 4,
// 8 face vertices, 6 UVs. Faults are made by editing a copy.
Bytes twoQuadsBytes(std::int32_t polygons = 2, std::int32_t points = 6, std::int32_t faceVertices = 8,
                    std::int32_t uvs = 6)
{
    // This builds the 16-byte header alone, in file order: polygons, points, face vertices, UVs.
    // With all counts zero that is a complete empty mesh. With the default counts it stands for a
    // file that breaks off right after its header.
    Bytes bytes;
    bytes.i32(polygons).i32(points).i32(faceVertices).i32(uvs);
    return bytes;
}

// Gives the bytes the cache library itself writes for a frame, by way of an unnamed temporary
// file, so that a program's output can be compared with them byte for byte. The result is empty
// when no temporary file can be made.
std::vector<unsigned char> fileOf(const CacheFrame& frame)
{
    std::vector<unsigned char> bytes;
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr)
        return bytes;
    meshcache::writeCacheFrame(stream, frame);
    // C requires a repositioning between writing and reading on the same stream, and it also
    // brings the position back to the first byte.
    std::rewind(stream);
    // c is an int so that EOF stays distinct from a data byte of 0xFF.
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream))
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(stream);
    return bytes;
}

class McfCli : public McfTest {};

TEST_F(McfCli, WrongUsageExitsTwoAndHelpExitsZero)
{
    // a.mcf is a good file, so the invocations below that name it are refused for their arguments
    // and not because the file cannot be read.
    writeFrame("a.mcf", twoQuads());
    // Exit code 2 is for a command line that makes no sense, and 1 is for work that failed.
    // Several rows name inputs that do not exist, such as in.obj, and must still give 2, so the
    // arguments are checked before files are opened. 5-3 is a range that runs backwards.
    const std::vector<std::vector<std::string>> usageErrors = {
        {},
        {"frobnicate"},
        {"info"},
        {"info", "--bogus", path("a.mcf")},
        {"dump", path("a.mcf"), path("a.mcf")},
        {"diff", path("a.mcf")},
        {"diff", "--tolerance", "-1", path("a.mcf"), path("a.mcf")},
        {"from-obj", path("in.obj")},
        {"from-obj", path("seq.####.obj"), "--frames", "5-3", "-o", path("out")},
        {"from-obj", path("plain.obj"), "--frames", "1-3", "-o", path("out")},  // no placeholder
        {"from-obj", path("seq.####.obj"), "--frames", "1-3", "-o", path("out"), "-j", "0"},
        {"to-obj", path("a.mcf")},
        {"sample", path("a")},
        {"sample", path("a"), "--frame", "x"},
        {"sample", path("a"), "--frame", "1", "--step", "1.5"},
        {"to-pc2", path("a"), "--frames", "1-2"},
        {"to-pc2", path("a"), "--frames", "1-2", "-o", path("o.pc2"), "--step", "0"},
        {"from-pc2", path("in.pc2"), "-o", path("p")},
        {"preview", path("a"), "--frames", "1-2", "-o", path("p.png"), "--count", "0"},
    };
    for (const auto& words : usageErrors) {
        std::string shown;
        for (const auto& word : words)
            shown += word + " ";
        const RunResult result = mcf(words);
        EXPECT_EQ(result.exitCode, 2) << shown << "\n" << result.err;
        EXPECT_FALSE(result.err.empty()) << shown;
    }
    // Every subcommand of the program's own table answers --help with its
    // usage, and the overview names each.
    const RunResult overview = mcf({"--help"});
    EXPECT_EQ(overview.exitCode, 0);
    // With an empty table the loop below would pass without checking anything.
    ASSERT_FALSE(mcf::allSubcommands().empty());
    for (const mcf::Subcommand& subcommand : mcf::allSubcommands()) {
        const std::string name = subcommand.name;
        const RunResult result = mcf({name, "--help"});
        EXPECT_EQ(result.exitCode, 0) << name;
        EXPECT_TRUE(contains(result.out, "Usage: mcf " + name)) << result.out;
        EXPECT_TRUE(contains(overview.out, "  " + name)) << name << "\n" << overview.out;
    }
    const RunResult version = mcf({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(version.out.rfind("mcf ", 0), 0u) << version.out;
    // Nothing was created by any refused invocation.
    EXPECT_EQ(listing(), std::vector<std::string>{"a.mcf"});
}

TEST_F(McfCli, InfoShowsCountsSizesAndBoundsAndFailsOnUnreadableFiles)
{
    writeFrame("a.mcf", twoQuads(0.5));
    const RunResult text = mcf({"info", path("a.mcf")});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(contains(text.out, "variant        mesh"));
    EXPECT_TRUE(contains(text.out, "points         6"));
    EXPECT_TRUE(contains(text.out, "face vertices  8"));
    // 16 + 4*2 + 8*8 + 24*6 + 16*6
    EXPECT_TRUE(contains(text.out, "328 bytes (the header implies 328)")) << text.out;
    // The lift of 0.5 gives the three columns of points the heights 0.5, 1 and 1.5, hence the
    // range in z. The x and y bounds do not depend on it.
    EXPECT_TRUE(contains(text.out, "(0, 0, 0.5) to (2, 1, 1.5)")) << text.out;

    std::vector<unsigned char> truncated = fileOf(twoQuads());
    // The cut keeps the 16-byte header, so info can still work out the 328 bytes it implies and
    // show them beside the real size of 100.
    truncated.resize(100);
    writeFile("short.mcf", truncated);
    // One good, one cut and one absent file in a single run: the good one is still reported in
    // full, and the exit code is 1 because of the others.
    const RunResult json = mcf({"info", "--json", path("a.mcf"), path("short.mcf"), path("missing.mcf")});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_TRUE(contains(json.out, "\"vertexCount\": 6"));
    EXPECT_TRUE(contains(json.out, "\"fileSize\": 100"));
    EXPECT_TRUE(contains(json.out, "\"expectedSize\": 328"));
    EXPECT_TRUE(contains(json.out, "\"readable\": false"));
    EXPECT_TRUE(contains(json.out, "\"max\": [2, 1, 1.5]")) << json.out;
    EXPECT_TRUE(contains(json.err, path("short.mcf") + ": truncated")) << json.err;
    EXPECT_TRUE(contains(json.err, path("missing.mcf") + ": cannot open")) << json.err;
}

TEST_F(McfCli, ValidateNamesEachKindOfBrokenFile)
{
    const std::vector<unsigned char> good = fileOf(twoQuads());
    // Gives a copy of the good file with one 32-bit field replaced, low byte first. The value goes
    // through an unsigned type, so a negative one is shifted as its bit pattern: -8 becomes F8 FF
    // FF FF.
    auto withInt = [&](std::size_t offset, std::int32_t value) {
        std::vector<unsigned char> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
        return bytes;
    };
    // Offsets in twoQuads' file: polygon counts at 16, face vertices (vertex
    // id, UV id) from 24.
    std::vector<unsigned char> truncated = good;
    // Five bytes are less than one 8-byte double, so the file ends in the middle of a value.
    truncated.resize(good.size() - 5);
    std::vector<unsigned char> trailing = good;
    trailing.push_back(0);
    Bytes nurbs;
    // Seven integers and two points make 28 + 48 = 76 bytes. Read as a mesh header, the first four
    // integers would imply 16 + 4 + 8 + 48 + 16 = 92.
    nurbs.i32(1).i32(2).i32(1).i32(1).i32(0).i32(0).i32(0);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
        nurbs.f64(v);
    // Without UVs the ids mean nothing: a producer's 0, 1, 2 must not fail.
    CacheFrame withoutUvs = twoQuads();
    // The UV values go but uvIds stay as they were, so the file holds ids that point at nothing.
    withoutUvs.uValues.clear();
    withoutUvs.vValues.clear();
    Bytes nurbsWrongTopology;
    // This has the length of a NURBS-variant file with one point, 28 + 24 = 52 bytes, but other
    // numbers in its integer fields. The length alone must not be enough to pass.
    nurbsWrongTopology.i32(1).i32(1).i32(1).i32(1).i32(3).i32(0).i32(0).f64(0).f64(0).f64(0);

    // Each broken row changes one thing in a good file. A first polygon of 3 makes the sizes 3 + 4
    // = 7 against 8 face vertices. Offset 24 + 8 * 5 is the vertex id of face vertex 5, and 28 + 8
    // * 2 is the UV id of face vertex 2. A first polygon of 2 upsets the sum as well, so that row
    // asks only that the message about corners is among the output.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        int exitCode;
        const char* reason;
    } cases[] = {
        {"fine mesh", good, 0, "ok (mesh)"},
        {"fine NURBS variant", nurbs.data(), 0, "ok (nurbs)"},
        {"empty mesh", twoQuadsBytes(0, 0, 0, 0).data(), 0, "ok (mesh)"},
        {"truncated", truncated, 1, "truncated"},
        {"shorter than a header", std::vector<unsigned char>(good.begin(), good.begin() + 9), 1, "16-byte header"},
        {"trailing bytes", trailing, 1, "1 bytes beyond the 328"},
        {"negative count", withInt(8, -8), 1, "negative count: faceVertexCount is -8"},
        {"polygon sizes not summing to F", withInt(16, 3), 1, "add up to 7, but the file holds 8"},
        {"negative polygon size", withInt(20, -4), 1, "polygon 1 has a negative size"},
        {"vertex id out of range", withInt(24 + 8 * 5, 6), 1, "vertex id 6 of face vertex 5 is out of range (0..5)"},
        {"UV id out of range", withInt(28 + 8 * 2, 9), 1, "UV id 9 of face vertex 2 is out of range (0..5, or -1)"},
        {"UV id -1 is allowed", withInt(28, -1), 0, "ok (mesh)"},
        {"UV ids of a file without UVs", fileOf(withoutUvs), 0, "ok (mesh)"},
        {"a polygon of two corners", withInt(16, 2), 1, "polygon 0 has 2 corners, fewer than 3"},
        {"NURBS length, other topology", nurbsWrongTopology.data(), 1, "NURBS-variant length"},
    };
    for (const auto& c : cases) {
        writeFile("case.mcf", c.bytes);
        const RunResult result = mcf({"validate", path("case.mcf")});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.err;
        // The ok lines go to standard output and the faults to standard error, so the reason is
        // looked for in both together.
        EXPECT_TRUE(contains(result.out + result.err, c.reason)) << c.name << "\n" << result.out << result.err;
        if (c.exitCode != 0) {
            EXPECT_TRUE(contains(result.err, path("case.mcf") + ": ")) << c.name;
        }
    }
    // One bad file among good ones fails the run; each file gets its line.
    writeFile("good.mcf", good);
    writeFile("bad.mcf", truncated);
    // A folder with the name of a cache file. On some systems a folder can be opened for reading
    // and fails only at the first read, yet validate must say that it cannot open it.
    std::filesystem::create_directories(path("folder.mcf"));
    const RunResult mixed = mcf({"validate", path("good.mcf"), path("bad.mcf"), path("none.mcf"), path("folder.mcf")});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_TRUE(contains(mixed.err, path("folder.mcf") + ": cannot open")) << mixed.err;
    EXPECT_TRUE(contains(mixed.out, path("good.mcf") + ": ok"));
    EXPECT_TRUE(contains(mixed.err, path("bad.mcf") + ": truncated"));
    EXPECT_TRUE(contains(mixed.err, path("none.mcf") + ": cannot open"));
}

TEST_F(McfCli, DumpWritesEveryArrayExactly)
{
    CacheFrame frame = twoQuads();
    // 0.1 has no exact binary value. The dump has to show it as 0.1, not with the long tail of
    // digits that a fixed 17-digit format would print.
    frame.points[5].x = 0.1;
    writeFrame("a.mcf", frame);
    const RunResult result = mcf({"dump", path("a.mcf")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "\"polygonCounts\": [4, 4]"));
    EXPECT_TRUE(contains(result.out, "\"polygonConnects\": [0, 1, 4, 3, 1, 2, 5, 4]"));
    EXPECT_TRUE(contains(result.out, "[0.1, 1, 0]")) << result.out;
    // These are single-precision values, and they too appear in their short form. to-obj writes
    // the same value as 0.100000001.
    EXPECT_TRUE(contains(result.out, "\"vValues\": [0.1, 0.1, 0.1, 1.1, 1.1, 1.1]"));
    EXPECT_TRUE(contains(result.out, "\"problems\": []"));

    // The header alone is enough here, since a negative count is reported before the lack of
    // sections matters. The error appears in the JSON and on standard error, so a script reading
    // either one sees it.
    writeFile("broken.mcf", twoQuadsBytes(-1).data());
    const RunResult broken = mcf({"dump", path("broken.mcf")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(contains(broken.out, "\"error\": \"negative count: polygonCount is -1\"")) << broken.out;
    EXPECT_TRUE(contains(broken.err, "negative count: polygonCount is -1"));
}

TEST_F(McfCli, DiffReportsTopologyAndTheLargestPointDistance)
{
    writeFrame("a.mcf", twoQuads(0.0));
    writeFrame("b.mcf", twoQuads(0.25));  // point 2 and 5 move furthest: 0.75
    CacheFrame other = twoQuads();
    // The last vertex id changes from 4 to 0. The counts and points stay equal, so the difference
    // can be found only by comparing the ids themselves.
    other.polygonConnects[7] = 0;
    writeFrame("c.mcf", other);

    const RunResult same = mcf({"diff", path("a.mcf"), path("a.mcf")});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_TRUE(contains(same.out, "topology: same"));
    EXPECT_TRUE(contains(same.out, "largest point distance: 0 "));
    // The verdict is the last line of the output. The length is tested first because size() - 6
    // would wrap around for a shorter text.
    EXPECT_TRUE(same.out.size() >= 6 && same.out.compare(same.out.size() - 6, 6, "equal\n") == 0) << same.out;

    const RunResult moved = mcf({"diff", path("a.mcf"), path("b.mcf")});
    EXPECT_EQ(moved.exitCode, 1);
    EXPECT_TRUE(contains(moved.out, "topology: same"));
    // Points 2 and 5 move equally far, 3 * 0.25 = 0.75, and the one with the lower index is named.
    EXPECT_TRUE(contains(moved.out, "largest point distance: 0.75 (point 2 of 6")) << moved.out;
    EXPECT_TRUE(moved.out.size() >= 7 && moved.out.compare(moved.out.size() - 7, 7, "differ\n") == 0) << moved.out;
    // The tolerance is inclusive: a distance of exactly 0.75 still counts as equal.
    EXPECT_EQ(mcf({"diff", "--tolerance", "0.75", path("a.mcf"), path("b.mcf")}).exitCode, 0);

    const RunResult topology = mcf({"diff", "--json", path("a.mcf"), path("c.mcf")});
    EXPECT_EQ(topology.exitCode, 1);
    EXPECT_TRUE(contains(topology.out, "\"sameTopology\": false"));
    EXPECT_TRUE(contains(topology.out, "\"topologyDifference\": \"vertex ids differ\""));
    // The distance is reported even when the topology differs. It is 0 here, so a script must not
    // take it alone for equality.
    EXPECT_TRUE(contains(topology.out, "\"largestDistance\": 0"));

    const RunResult missing = mcf({"diff", path("a.mcf"), path("none.mcf")});
    // A file that cannot be read gives 1, the same code as two files that differ. What tells them
    // apart is the message on standard error.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(contains(missing.err, path("none.mcf")));
}

// The same points are not the same cache when what textures it differs; UV
// ids count only where both files hold UVs, as in validate.
TEST_F(McfCli, DiffTakesUvsIntoAccount)
{
    CacheFrame movedUv = twoQuads();
    // One u value changes and the array sizes stay the same, so a comparison of counts would miss
    // it.
    movedUv.uValues[3] = 0.75f;
    CacheFrame otherUvIds = twoQuads();
    // The UV values are equal here and only the id that a face vertex uses differs, so this is
    // reported as topology and not as UVs.
    otherUvIds.uvIds[0] = 5;
    CacheFrame noUvs = twoQuads();
    noUvs.uValues.clear();
    noUvs.vValues.clear();
    CacheFrame noUvsOtherIds = noUvs;
    // Both files lack UVs but hold different ids, and diff must call them equal.
    noUvsOtherIds.uvIds.assign(noUvs.uvIds.size(), -1);
    writeFrame("a.mcf", twoQuads());
    writeFrame("moved-uv.mcf", movedUv);
    writeFrame("other-uv-ids.mcf", otherUvIds);
    writeFrame("no-uvs.mcf", noUvs);
    writeFrame("no-uvs-other-ids.mcf", noUvsOtherIds);
    const struct {
        const char* a;
        const char* b;
        int exitCode;
        const char* part;
    } cases[] = {
        {"a.mcf", "moved-uv.mcf", 1, "uvs: different"},
        {"a.mcf", "other-uv-ids.mcf", 1, "topology: different (UV ids differ)"},
        {"a.mcf", "no-uvs.mcf", 1, "uvs: different"},
        {"no-uvs.mcf", "no-uvs-other-ids.mcf", 0, "topology: same"},
    };
    for (const auto& c : cases) {
        const RunResult run = mcf({"diff", path(c.a), path(c.b)});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.a << " " << c.b << "\n" << run.out;
        EXPECT_TRUE(contains(run.out, c.part)) << run.out;
        // The line breaks on both sides make this match a whole line, so the word inside a longer
        // sentence does not count.
        EXPECT_TRUE(contains(run.out, c.exitCode == 0 ? "\nequal\n" : "\ndiffer\n")) << run.out;
        const RunResult json = mcf({"diff", "--json", path(c.a), path(c.b)});
        EXPECT_TRUE(contains(json.out, c.exitCode == 0 ? "\"equal\": true" : "\"equal\": false")) << json.out;
    }
}

// There is no o line in this text, so converting it gives no note about merged objects, and a test
// can put one in front. The 0.1 cannot be stored exactly, so comparing bytes also covers how such
// a number is rounded.
const char kTriangleObj[] = "# a textured quad and a triangle\n"
                            "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0.5\n"
                            "vt 0 0\nvt 1 0\nvt 1 1\nvt 0.1 1\n"
                            "f 1/1 2/2 3/3 4/4\n"
                            "f 1/1 3/3 4/4\n";

TEST_F(McfCli, FromObjWritesTheBytesOfReadObjAndWriteCacheFrame)
{
    writeText("in.obj", kTriangleObj);
    CacheFrame expected;
    // The expected frame comes straight from the reader library. The subcommand may add nothing of
    // its own to what readObj and writeCacheFrame produce.
    ASSERT_TRUE(objreader::readObj(kTriangleObj, expected).ok());

    const RunResult result = mcf({"from-obj", path("in.obj"), path("out.mcf")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile("out.mcf"), fileOf(expected));
    // The output may be given by position or with -o, with the same result.
    EXPECT_EQ(mcf({"from-obj", path("in.obj"), "-o", path("out2.mcf")}).exitCode, 0);
    EXPECT_EQ(readFile("out2.mcf"), fileOf(expected));

    // A reader error names the line and writes nothing, also over an old file.
    writeText("bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n");
    const RunResult bad = mcf({"from-obj", path("bad.obj"), path("out.mcf")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(contains(bad.err, path("bad.obj") + ":3: ")) << bad.err;
    EXPECT_EQ(readFile("out.mcf"), fileOf(expected));

    const RunResult missing = mcf({"from-obj", path("none.obj"), path("x.mcf")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(contains(missing.err, path("none.obj") + ": cannot open"));
    EXPECT_FALSE(exists("x.mcf"));
}

TEST_F(McfCli, FromObjNotesObjectsMergedIntoOneMesh)
{
    // The second case shows that a # ends an object name, so Wheel #2 is listed as Wheel. The
    // third has 11 objects, of which the note names eight and counts the rest: 11 - 8 = 3.
    const struct {
        const char* name;
        std::string text;
        std::string note;  // empty: stderr stays empty
    } cases[] = {
        {"one object", "o Only\n" + std::string(kTriangleObj), ""},
        {"two objects", "o Body\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no Wheel #2\nv 0 0 1\nf 1 2 4\n",
         ": 2 objects merged into one mesh: Body, Wheel\n"},
        {"many objects",
         [] {
             std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
             for (int i = 1; i <= 11; ++i) {
                 text += "o part" + std::to_string(i) + "\nf 1 2 3\n";
             }
             return text;
         }(),
         ": 11 objects merged into one mesh: part1, part2, part3, part4, part5, part6, part7, part8 and 3 more\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText("objects.obj", c.text);
        const RunResult result = mcf({"from-obj", path("objects.obj"), path("objects.mcf")});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The whole of standard error is compared, so a stray extra line fails the test, and a
        // single object must give no output there.
        EXPECT_EQ(result.err, c.note.empty() ? "" : "mcf: note: " + path("objects.obj") + c.note);
    }
}

TEST_F(McfCli, FromObjShowsTheReadersWarnings)
{
    writeText("warned.obj", "v 0 0 0\nv 1 0 0\ng left\\\nv 0 1 0\nv 0 1 0\nf 1/1 2/2 3/3\n");
    const RunResult result = mcf({"from-obj", path("warned.obj"), path("warned.mcf")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Both warnings are compared as one text, so their order counts as well: they follow the lines
    // of the file.
    EXPECT_EQ(result.err, "mcf: warning: " + path("warned.obj") +
                              ":3: the '\\' at the end of this line joins line 4, a v statement, to it\n"
                              "mcf: warning: " +
                              path("warned.obj") +
                              ":6: UV index 1 names no vt line (the file has none): the faces are read without UVs\n");
}

TEST_F(McfCli, FromObjConvertsSequencesNamedWithHashesOrPrintfPatterns)
{
    // Four hashes mean a number padded to four digits, the same as %04d, so the first two cases
    // read the same files. In the last one -2-2 is the range from -2 to 2. Each range has five
    // frames, which the loops below rely on.
    const struct {
        const char* pattern;
        const char* fileFormat;  // how the frame appears in the OBJ names
        const char* frames;
        std::int32_t first;
    } cases[] = {
        {"ripple.####.obj", "ripple.%04d.obj", "1-5", 1},
        {"ripple.%04d.obj", "ripple.%04d.obj", "1-5", 1},
        {"neg.%d.obj", "neg.%d.obj", "-2-2", -2},
    };
    for (const auto& c : cases) {
        std::vector<CacheFrame> expected;
        for (std::int32_t frame = c.first; frame < c.first + 5; ++frame) {
            char name[64];
            std::snprintf(name, sizeof name, c.fileFormat, frame);
            // The frame number becomes a coordinate, so the files all differ and an output written
            // under the wrong frame's name would be noticed.
            const std::string obj = "v 0 0 " + std::to_string(frame) + "\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
            writeText(name, obj);
            expected.emplace_back();
            ASSERT_TRUE(objreader::readObj(obj, expected.back()).ok());
        }
        // Into a folder that does not exist yet: every frame fails, nothing appears.
        const RunResult nowhere = mcf({"from-obj", path(c.pattern), "--frames", c.frames, "-o", path("cache/seq")});
        EXPECT_EQ(nowhere.exitCode, 1) << c.pattern;
        // The folder itself must not appear either, since creating folders has to be asked for.
        EXPECT_FALSE(exists("cache"));

        std::filesystem::create_directories(path("cache"));
        const RunResult result =
            mcf({"from-obj", path(c.pattern), "--frames", c.frames, "-o", path("cache/seq"), "-j", "3"});
        ASSERT_EQ(result.exitCode, 0) << c.pattern << "\n" << result.err;
        for (std::int32_t i = 0; i < 5; ++i) {
            // Output names carry the bare frame number whatever the padding of the input, so frame
            // -2 becomes seq.-2.mcf.
            const std::string name = "cache/seq." + std::to_string(c.first + i) + ".mcf";
            EXPECT_EQ(readFile(name), fileOf(expected[static_cast<std::size_t>(i)])) << c.pattern << " " << name;
        }
        // The next case again starts by checking that a missing cache folder is not created, so it
        // must be gone by then.
        std::filesystem::remove_all(path("cache"));
    }

    // A missing frame is named before any work and nothing is written;
    // with --partial the others still convert.
    std::remove(path("ripple.0003.obj").c_str());
    std::filesystem::create_directories(path("out"));
    const RunResult gap = mcf({"from-obj", path("ripple.####.obj"), "--frames", "1-5", "-o", path("out/r")});
    EXPECT_EQ(gap.exitCode, 1);
    EXPECT_TRUE(contains(gap.err, "frame 3 of " + path("ripple.####.obj") + " does not exist")) << gap.err;
    // Frame 2 comes before the gap at 3. If conversion had begun before the check for missing
    // frames, this file would be here.
    EXPECT_FALSE(exists("out/r.2.mcf"));
    const RunResult partial =
        mcf({"from-obj", path("ripple.####.obj"), "--frames", "1-5", "-o", path("out/r"), "--partial"});
    EXPECT_EQ(partial.exitCode, 0) << partial.err;
    EXPECT_TRUE(exists("out/r.2.mcf"));
    EXPECT_FALSE(exists("out/r.3.mcf"));
    EXPECT_TRUE(exists("out/r.4.mcf"));
}

TEST_F(McfCli, ToObjRoundTripsThroughFromObj)
{
    CacheFrame frame = twoQuads(0.3);
    // Neither 1/3 nor the lift of 0.3 has a short exact decimal form. The files match byte for
    // byte at the end only if the OBJ text carries enough digits to give back the same doubles.
    frame.points[1].y = 1.0 / 3.0;
    writeFrame("a.mcf", frame);
    const RunResult toObj = mcf({"to-obj", path("a.mcf"), path("a.obj")});
    ASSERT_EQ(toObj.exitCode, 0) << toObj.err;
    const std::string obj = readText("a.obj");
    // Nine significant digits are enough to restore a single-precision value exactly.
    EXPECT_TRUE(contains(obj, "vt 0.5 0.100000001\n")) << obj;
    // OBJ counts from 1, so the first polygon's ids 0, 1, 4, 3 are written as 1, 2, 5, 4.
    EXPECT_TRUE(contains(obj, "f 1/1 2/2 5/5 4/4\n")) << obj;
    ASSERT_EQ(mcf({"from-obj", path("a.obj"), path("back.mcf")}).exitCode, 0);
    EXPECT_EQ(readFile("back.mcf"), readFile("a.mcf"));

    // Without UVs the faces carry vertex ids only (-1 UV ids come back).
    CacheFrame bare = twoQuads();
    bare.uValues.clear();
    bare.vValues.clear();
    // A face without UV references is read back with ids of -1. The frame gets them beforehand, or
    // the byte comparison below would fail on the ids alone.
    bare.uvIds.assign(bare.polygonConnects.size(), -1);
    writeFrame("bare.mcf", bare);
    ASSERT_EQ(mcf({"to-obj", path("bare.mcf"), "-o", path("bare.obj")}).exitCode, 0);
    EXPECT_TRUE(contains(readText("bare.obj"), "f 1 2 5 4\n"));
    ASSERT_EQ(mcf({"from-obj", path("bare.obj"), path("bare2.mcf")}).exitCode, 0);
    EXPECT_EQ(readFile("bare2.mcf"), readFile("bare.mcf"));

    // A file that fails validation is not converted.
    writeFile("bad.mcf", twoQuadsBytes(2, 6, 8, 6).data());
    // The header promises 328 bytes and the file ends after 16. The file is checked before the OBJ
    // is started, so no output may appear.
    const RunResult bad = mcf({"to-obj", path("bad.mcf"), path("bad.obj")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(contains(bad.err, path("bad.mcf") + ": truncated"));
    EXPECT_FALSE(exists("bad.obj"));
}

TEST_F(McfCli, ToObjConvertsASequenceAndNurbsFilesAsPoints)
{
    for (int frame = 1; frame <= 3; ++frame)
        writeFrame("c." + std::to_string(frame) + ".mcf", twoQuads(frame));
    // The input is a prefix to which the frame number and .mcf are added, while the output needs a
    // pattern of its own. %02d gives o.01.obj to o.03.obj.
    const RunResult result = mcf({"to-obj", path("c"), "--frames", "1-3", "-o", path("o.%02d.obj")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (int frame = 1; frame <= 3; ++frame) {
        const std::string name = "o.0" + std::to_string(frame) + ".obj";
        ASSERT_EQ(mcf({"from-obj", path(name), path("back.mcf")}).exitCode, 0);
        EXPECT_EQ(readFile("back.mcf"), readFile("c." + std::to_string(frame) + ".mcf")) << name;
    }
    // Without a placeholder the three frames would share one output name, so this is refused as
    // wrong usage and not as a failed conversion.
    EXPECT_EQ(mcf({"to-obj", path("c"), "--frames", "1-3", "-o", path("no-placeholder.obj")}).exitCode, 2);

    Bytes nurbs;
    nurbs.i32(1).i32(2).i32(1).i32(1).i32(0).i32(0).i32(0);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.5})
        nurbs.f64(v);
    writeFile("n.mcf", nurbs.data());
    ASSERT_EQ(mcf({"to-obj", path("n.mcf"), path("n.obj")}).exitCode, 0);
    // The two points come out as v lines and no f line follows, because this variant has no
    // polygons to write.
    EXPECT_EQ(readText("n.obj"), "v 1 2 3\nv 4 5 6.5\n");
}

TEST_F(McfCli, SampleBlendsAsTheNodeDoes)
{
    // With a minimum of 1 and a step of 5 the stored frames lie at 1, 6, 11, 16 and 21. Frame 7
    // falls between 6 and 11, so these two files are what it needs, and its weight is (7 - 6) / 5
    // = 0.2.
    writeFrame("d.6.mcf", twoQuads(1.0));
    writeFrame("d.11.mcf", twoQuads(2.0));
    const RunResult result =
        mcf({"sample", path("d"), "--frame", "7", "--min", "1", "--max", "24", "--step", "5", "-o", path("out.mcf")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "sample frame 6: " + path("d.6.mcf")));
    EXPECT_TRUE(contains(result.out, "next frame 11: " + path("d.11.mcf")));
    EXPECT_TRUE(contains(result.out, "weight 0.2\n"));

    // A fifth of the way from heights 1, 2, 3 to 2, 4, 6; the topology and
    // UVs are the first sample's.
    CacheFrame expected = twoQuads(1.0);
    const double heights[] = {1.2, 2.4, 3.6};
    // The points are two rows of three, so i % 3 is the column, and both rows share its height.
    // The first is 1 + 0.2 * (2 - 1) = 1.2.
    for (std::size_t i = 0; i < expected.points.size(); ++i)
        expected.points[i].z = heights[i % 3];
    EXPECT_EQ(readFile("out.mcf"), fileOf(expected));

    // The second sample missing: a warning naming it, the first unblended.
    std::remove(path("d.11.mcf").c_str());
    // Frame 8 has the same two samples with weight (8 - 6) / 5 = 0.4. The weight is still shown,
    // but the output is the first sample byte for byte and the run succeeds.
    const RunResult unblended =
        mcf({"sample", path("d"), "--frame", "8", "--min", "1", "--max", "24", "--step", "5", "-o", path("first.mcf")});
    EXPECT_EQ(unblended.exitCode, 0) << unblended.err;
    EXPECT_TRUE(contains(unblended.out, "weight 0.4"));
    EXPECT_TRUE(contains(unblended.err, "warning: " + path("d.11.mcf")));
    EXPECT_EQ(readFile("first.mcf"), readFile("d.6.mcf"));

    // The range from disk, 6..24, and step 1: frame 30 reads 24, nothing else.
    writeFrame("d.24.mcf", twoQuads(3.0));
    // Frame 11 was removed above, so the files on disk are 6 and 24, and these set the range when
    // --min and --max are left out.
    const RunResult clamped = mcf({"sample", path("d"), "--frame", "30"});
    EXPECT_EQ(clamped.exitCode, 0);
    EXPECT_TRUE(contains(clamped.out, "sample frame 24: " + path("d.24.mcf")));
    EXPECT_TRUE(contains(clamped.out, "no blend"));

    // With step 1, frame 3 is a sample of its own and its file does not exist. A missing first
    // sample is an error, unlike a missing second one, because there is nothing to fall back on.
    const RunResult missingFirst = mcf({"sample", path("d"), "--frame", "3", "--min", "1", "-o", path("none.mcf")});
    EXPECT_EQ(missingFirst.exitCode, 1);
    EXPECT_TRUE(contains(missingFirst.err, path("d.3.mcf") + ": cannot open"));
    EXPECT_FALSE(exists("none.mcf"));
}

// Where the node reads a first sample whole but builds no mesh from it
// ("Failed to create mesh"), sample still blends, and says so.
TEST_F(McfCli, SampleWarnsWhereTheNodeBuildsNoMesh)
{
    Bytes nurbs;
    nurbs.i32(1).i32(2).i32(1).i32(1).i32(0).i32(0).i32(0);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
        nurbs.f64(v);
    CacheFrame twoCorners = twoQuads();
    // The sizes still add up to 8, so the polygon with two corners is the one thing wrong with
    // this file.
    twoCorners.polygonCounts = {2, 6};
    CacheFrame farVertex = twoQuads();
    // The ids run from 0 to 5 for six points, so 6 is the first one out of range.
    farVertex.polygonConnects[5] = 6;
    writeFile("n.1.mcf", nurbs.data());
    writeFrame("t.1.mcf", twoCorners);
    writeFrame("v.1.mcf", farVertex);
    writeFrame("fine.1.mcf", twoQuads());
    const struct {
        const char* prefix;
        const char* warning;  // "" for none
    } cases[] = {
        {"n", "a NURBS-variant file"},
        {"t", "fewer than 3"},
        {"v", "vertex id 6"},
        {"fine", ""},
    };
    for (const auto& c : cases) {
        // With --json the warning has to appear twice, in the warnings list of the JSON and on
        // standard error. The exit code stays 0 in every case.
        const RunResult run = mcf({"sample", path(c.prefix), "--frame", "1", "--json"});
        EXPECT_EQ(run.exitCode, 0) << c.prefix << run.err;
        if (*c.warning) {
            EXPECT_TRUE(contains(run.err, c.warning)) << c.prefix << "\n" << run.err;
            EXPECT_TRUE(contains(run.err, "the node builds no mesh from it")) << run.err;
            EXPECT_FALSE(contains(run.out, "\"warnings\": []")) << run.out;
        } else {
            // A sound file must give no warning at all, or the three checks above would prove
            // little.
            EXPECT_EQ(run.err, "") << c.prefix;
        }
    }
}

TEST_F(McfCli, NoOutputIsLeftBehindInAMissingFolder)
{
    // The inputs of all five runs exist and are good, so the missing output folder is the one
    // reason left to fail.
    writeText("in.obj", kTriangleObj);
    writeFrame("c.1.mcf", twoQuads());
    writeFrame("c.2.mcf", twoQuads(1));
    const std::vector<std::vector<std::string>> runs = {
        {"from-obj", path("in.obj"), path("nowhere/out.mcf")},
        {"to-obj", path("c.1.mcf"), path("nowhere/out.obj")},
        {"sample", path("c"), "--frame", "1", "-o", path("nowhere/out.mcf")},
        {"to-pc2", path("c"), "--frames", "1-2", "-o", path("nowhere/out.pc2")},
        {"preview", path("c"), "--frames", "1-2", "-o", path("nowhere/out.png")},
    };
    for (const auto& words : runs) {
        const RunResult result = mcf(words);
        EXPECT_EQ(result.exitCode, 1) << words[0];
        // The full text is compared, so the five subcommands must give the same single line, and
        // it names the folder and not the output file.
        EXPECT_EQ(result.err, "mcf: " + path("nowhere") + ": no such folder (--mkdir creates it)\n") << words[0];
    }
    // The folder holds just the inputs again: no partial output, no temporary file and no newly
    // made folder.
    EXPECT_EQ(listing(), (std::vector<std::string>{"c.1.mcf", "c.2.mcf", "in.obj"}));
}

}  // namespace
}  // namespace mcftest
