// A large text read on several threads gives exactly what one thread gives:
// the same arrays bit for bit, the same objects, and the same first error
// with its line, from memory and from a stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "obj_test_support.h"
#include "parallel_read.h"

namespace {

// About 10 MB of what files hold, every few thousand lines something that
// crosses what a piece knows: relative indices reaching far back, indices
// naming lines further on, continued lines, comments ending in '\',
// CRLF and objects.
std::string largeObj(int rounds = 24000)
{
    std::string text = "\xEF\xBB\xBF# large\r\nmtllib a.mtl\n";
    int points = 0;
    int uvs = 0;
    for (int i = 0; i < rounds; ++i) {
        for (int k = 0; k < 8; ++k) {
            text += "v " + std::to_string(i) + "." + std::to_string(k) + "25 -" + std::to_string(k) + ".5 1e-3\n";
            text += "vt 0." + std::to_string(k) + " 0.75\n";
            text += "vn 0 1 0\n";
            ++points;
            ++uvs;
        }
        text += "f " + std::to_string(points) + "/" + std::to_string(uvs) + " -2/-2 -3/-3 -4/-4\n";
        text += "f " + std::to_string(points - 4) + "//1 " + std::to_string(points - 5) + "//1 " +
                std::to_string(points - 6) + "//1\n";
        if (i % 1000 == 0) {
            text += "o part" + std::to_string(i) + "\r\n";
            text += "f -" + std::to_string(points) + " 1 \\\n  2 " + std::to_string(points + 9) + "\n";  // ahead
            text += "# a comment ending in \\\n";
        }
        if (i % 777 == 0) {
            text += "\tf 1/1 2/2 3/3 # indented\r\n";
        }
    }
    text += "v 0 0 0\nv 1 1 1\nv 2 2 2\nv 3 3 3\nv 4 4 4\nv 5 5 5\nv 6 6 6\nv 7 7 7\nv 8 8 8\nv 9 9 9\n";
    return text + "f -1 -2 -3";  // no line end at the very end
}

struct Reads {
    objtest::Read one;
    objtest::Read many;
    objreader::ObjObjects oneObjects;
    objreader::ObjObjects manyObjects;
};

objreader::ObjResult readFile(const std::string& path, meshcache::CacheFrame& frame,
                              const objreader::ObjReadOptions& options)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return objreader::ObjResult{};
    }
    const objreader::ObjResult result = objreader::readObj(file, frame, options);
    std::fclose(file);
    return result;
}

// On one thread and on eight, from memory and from a file: all four agree.
Reads readBothWays(const std::string& text)
{
    Reads reads;
    objreader::ObjReadOptions one;
    one.objects = &reads.oneObjects;
    objreader::ObjReadOptions many;
    many.objects = &reads.manyObjects;
    many.threads = 8;
    reads.one.result = objreader::readObj(std::string_view(text), reads.one.frame, one);
    reads.many.result = objreader::readObj(std::string_view(text), reads.many.frame, many);
    const std::string path = objtest::writeFile("large.obj", text);
    objtest::Read fromFile;
    objreader::ObjObjects fileObjects;
    many.objects = &fileObjects;
    fromFile.result = readFile(path, fromFile.frame, many);
    for (const objtest::Read* read : {&reads.many, &fromFile}) {
        EXPECT_EQ(read->result.error, reads.one.result.error);
        EXPECT_EQ(read->result.line, reads.one.result.line);
        EXPECT_EQ(read->result.reason, reads.one.result.reason);
        if (reads.one.result.ok()) {
            EXPECT_TRUE(objtest::sameFrame(read->frame, reads.one.frame));
        }
    }
    if (reads.one.result.ok()) {
        EXPECT_EQ(fileObjects.count, reads.oneObjects.count);
        EXPECT_EQ(fileObjects.names, reads.oneObjects.names);
    }
    return reads;
}

TEST(ObjParallel, ALargeFileReadsAsOnOneThread)
{
    const std::string text = largeObj();
    ASSERT_GT(text.size(), 9u << 20);
    const Reads reads = readBothWays(text);
    ASSERT_TRUE(reads.one.result.ok()) << reads.one.result.line << ": " << reads.one.result.reason;
    EXPECT_EQ(reads.one.frame.points.size(), 24000u * 8u + 10u);
    EXPECT_EQ(reads.manyObjects.count, 24u);
    EXPECT_EQ(reads.manyObjects.names, reads.oneObjects.names);
    EXPECT_EQ(reads.one.frame.polygonCounts.back(), 3);

    // ... and was read in pieces indeed, not read again on one thread.
    meshcache::CacheFrame frame;
    objreader::ObjObjects objects;
    EXPECT_TRUE(objreader::detail::readInPieces(std::string_view(text), 8, frame, &objects));
    EXPECT_TRUE(objtest::sameFrame(frame, reads.one.frame));
    std::FILE* file = std::fopen(objtest::writeFile("pieces.obj", text).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(objreader::detail::readInPieces(file, static_cast<long long>(text.size()), 8, frame, nullptr));
    std::fclose(file);
    EXPECT_TRUE(objtest::sameFrame(frame, reads.one.frame));
}

TEST(ObjParallel, TheFirstErrorIsTheOneOfOneThread)
{
    const std::string text = largeObj();
    const struct {
        const char* name;
        std::string text;
        objreader::ObjError error;
    } cases[] = {
        // Far into the file, where one of the later pieces holds it.
        {"bad corner late", text.substr(0, text.size() * 3 / 4) + "\nf 1 x 2\n" + text.substr(text.size() * 3 / 4),
         objreader::ObjError::BadCorner},
        {"relative index before the first point", "f -1 -2 -3\n" + text, objreader::ObjError::BadIndex},
        {"index that the whole file cannot back", text + "\nf 1 2 999999999\n", objreader::ObjError::BadIndex},
        {"two errors: the first one counts", "v 0 0 0\nf 1 1 0\n" + text + "\nf 1 1 x\n",
         objreader::ObjError::BadIndex},
        {"UTF-16", "\xFF\xFE" + text, objreader::ObjError::NotText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reads reads = readBothWays(c.text);
        EXPECT_EQ(reads.one.result.error, c.error) << reads.one.result.line << ": " << reads.one.result.reason;
    }
}

}  // namespace
