// Bad input that the readers' own tests leave out, as tables: OBJ text with
// NUL and bytes above 0x7f, indices that wrap around in 32 bits, very large
// faces, files of points only; cache headers whose byte sizes pass 2^32.
// The 32-bit Windows build runs these too, where size_t is 32 bits.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshcache/cache_io.h"
#include "objreader/obj_reader.h"
#include "reliability_support.h"

namespace {

using namespace std::string_literals;

// Points 1 to 3 and one texture coordinate: lines 1 to 4 of every case.
const std::string kPrelude = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n";

struct ObjCase {
    const char* name;
    std::string text;
    bool ok;
    std::size_t line;    // of the error
    std::string reason;  // of the error
    std::size_t points;  // when read
    std::size_t faces;   // when read
};

const ObjCase kObjCases[] = {
    // A NUL is no part of any text: whatever holds one was given by mistake.
    {"NUL ends the numbers of a point line", kPrelude + "v 1 2\0 3\n"s, false, 5, "not an OBJ text file", 0, 0},
    {"NUL after a point's numbers", kPrelude + "v 1 2 3\0 4\n"s, false, 5, "not an OBJ text file", 0, 0},
    {"NUL starts a line", kPrelude + "\0f 1 2 3\n"s, false, 5, "not an OBJ text file", 0, 0},
    {"NUL inside a corner", kPrelude + "f 1 2\0 3\n"s, false, 5, "not an OBJ text file", 0, 0},
    {"NUL in a comment", kPrelude + "# \0\n"s, false, 5, "not an OBJ text file", 0, 0},
    {"UTF-8 and stray bytes in a comment", kPrelude + "# caf\xc3\xa9 \xff\xfe f 1 2 3\n", true, 0, "", 3, 0},
    {"byte 0xff after a point's numbers", kPrelude + "v 1 2 3\xff\n", true, 0, "", 4, 0},
    {"no-break space is no blank",
     kPrelude + "v \xc2\xa0"
                "1 2 3\n",
     false, 5, "v line does not give three numbers", 0, 0},
    {"byte 0xff inside a corner", kPrelude + "f 1\xff 2 3\n", false, 5,
     "corner '1\xff' is not v, v/vt, v//vn or v/vt/vn", 0, 0},
    {"em space after the last corner", kPrelude + "f 1 2 3\xe2\x80\x83\n", false, 5,
     "corner '3\xe2\x80\x83' is not v, v/vt, v//vn or v/vt/vn", 0, 0},
    // 2^32 + 1 is 1 once cut to 32 bits.
    {"vertex index 2^32 + 1", kPrelude + "f 1 2 4294967297\n", false, 5, "vertex index 4294967297 is out of range", 0,
     0},
    {"relative index -(2^32 - 1)", kPrelude + "f 1 2 -4294967295\n", false, 5,
     "vertex index -4294967295 is out of range", 0, 0},
    {"UV index 2^32 + 1", kPrelude + "f 1/4294967297 2/1 3/1\n", false, 5, "UV index 4294967297 is out of range", 0, 0},
    // 0x20000001 face vertices of 8 bytes each pass 2^32 bytes.
    {"vertex index 0x20000001", kPrelude + "f 1 2 536870913\n", false, 5,
     "vertex index 536870913 names no v line (the file has 3)", 0, 0},
    {"only point lines", "v 1 2 3\nv 4 5 6\nv 7 8 9", true, 0, "", 3, 0},
};

class ObjBadInput : public ::testing::TestWithParam<ObjCase> {};

TEST_P(ObjBadInput, GivesTheExpectedFrameOrError)
{
    const ObjCase& c = GetParam();
    meshcache::CacheFrame frame;
    const objreader::ObjResult result = objreader::readObj(std::string_view(c.text), frame);
    ASSERT_EQ(result.ok(), c.ok) << result.line << ": " << result.reason;
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.reason, c.reason);
    if (c.ok) {
        EXPECT_EQ(frame.points.size(), c.points);
        EXPECT_EQ(frame.polygonCounts.size(), c.faces);
    }

    // The same bytes from a file: text mode may not stop at a NUL or a high byte.
    reliability::TempFolder folder;
    const std::string path = folder.path("case.obj");
    reliability::writeFile(path, c.text);
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    meshcache::CacheFrame fromFile;
    const objreader::ObjResult fileResult = objreader::readObj(stream, fromFile);
    std::fclose(stream);
    EXPECT_EQ(fileResult.ok(), result.ok());
    EXPECT_EQ(fileResult.line, result.line);
    EXPECT_EQ(fileResult.reason, result.reason);
    EXPECT_EQ(fromFile.points.size(), frame.points.size());
}

std::string caseName(const ::testing::TestParamInfo<ObjCase>& info)
{
    std::string name;
    bool upper = true;
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        const char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain) {
            upper = true;
            continue;
        }
        name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Reliability, ObjBadInput, ::testing::ValuesIn(kObjCases), caseName);

TEST(ObjBadInput, AFaceOfOneHundredThousandCorners)
{
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nf";
    std::vector<std::int32_t> vertexIds;
    std::vector<std::int32_t> uvIds;
    for (int i = 0; i < 100000; ++i) {
        text += " " + std::to_string(i % 3 + 1) + "/" + std::to_string(i % 2 + 1);
        vertexIds.push_back(i % 3);
        uvIds.push_back(i % 2);
    }
    meshcache::CacheFrame frame;
    const objreader::ObjResult result = objreader::readObj(std::string_view(text), frame);
    ASSERT_TRUE(result.ok()) << result.reason;
    EXPECT_EQ(frame.polygonCounts, std::vector<std::int32_t>{100000});
    EXPECT_EQ(frame.polygonConnects, vertexIds);
    EXPECT_EQ(frame.uvIds, uvIds);
}

// Headers whose sections pass 2^32 bytes: refused before anything is sized,
// as too big where size_t is 32 bits and as short of bytes elsewhere.
TEST(CacheBadInput, CountsWhoseBytesPass32Bits)
{
    const bool narrow = sizeof(std::size_t) == 4;
    const meshcache::CacheError tooBig =
        narrow ? meshcache::CacheError::SizeOverflow : meshcache::CacheError::Truncated;
    using S = meshcache::CacheSection;
    struct Case {
        const char* name;
        meshcache::CacheHeader header;
        meshcache::CacheError frameError;
        S frameSection;
        meshcache::CacheError pointsError;
        S pointsSection;
    };
    const Case cases[] = {
        {"F of 2^31 - 1", {0, 0, INT32_MAX, 0}, tooBig, S::FaceVertices, tooBig, S::FaceVertices},
        {"every count 2^31 - 1",
         {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
         tooBig,
         S::PolygonCounts,
         tooBig,
         S::PolygonCounts},
        // Points alone stay below 2^32 bytes, in the file and in memory; the
        // UVs after them take the end of the file past it.
        {"only the UVs pass 2^32",
         {0, 0x05555555, 0, 0x08000001},
         tooBig,
         narrow ? S::Uvs : S::Points,
         meshcache::CacheError::Truncated,
         S::Points},
    };
    reliability::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes;
        for (std::int32_t field :
             {c.header.polygonCount, c.header.vertexCount, c.header.faceVertexCount, c.header.uvCount}) {
            const std::uint32_t bits = static_cast<std::uint32_t>(field);
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
        }
        bytes.resize(bytes.size() + 64, 0);
        const std::string path = folder.path("header.mcf");
        reliability::writeFile(path, bytes);
        for (const bool pointsOnly : {false, true}) {
            std::FILE* stream = std::fopen(path.c_str(), "rb");
            ASSERT_NE(stream, nullptr);
            meshcache::CacheFrame frame;
            std::vector<meshcache::CachePoint> points;
            const meshcache::CacheStatus status =
                pointsOnly ? meshcache::readCachePoints(stream, points) : meshcache::readCacheFrame(stream, frame);
            std::fclose(stream);
            EXPECT_EQ(status.error, pointsOnly ? c.pointsError : c.frameError) << meshcache::describe(status);
            EXPECT_EQ(status.section, pointsOnly ? c.pointsSection : c.frameSection) << meshcache::describe(status);
            EXPECT_TRUE(points.empty() && frame.points.empty());
        }
    }
}

}  // namespace
