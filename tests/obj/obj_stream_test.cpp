// Reading from a stream gives what reading the same text from memory gives,
// also where lines straddle the reader's blocks or outgrow them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "obj_test_support.h"

namespace {

objtest::Read readFile(const std::string& path)
{
    objtest::Read read;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return read;
    }
    read.result = objreader::readObj(file, read.frame);
    std::fclose(file);
    return read;
}

// Several MiB of mixed lines of odd lengths, so that line ends fall at
// every offset of a block, with one line longer than a block and no newline
// after the last line.
std::string bigObj()
{
    std::string text;
    int points = 0;
    for (int i = 0; text.size() < 3u * 1024u * 1024u; ++i) {
        text += "v " + std::to_string(i) + ".25 " + std::to_string(-i) + "e-3 0.1\n";
        text += "vt 0." + std::to_string(i) + " 1\n";
        ++points;
        if (i % 7 == 0) {
            text += "# " + std::string(static_cast<std::size_t>(i % 97), 'c') + "\r\n";
        }
        if (points >= 3) {
            text += "f " + std::to_string(points) + "/" + std::to_string(points) + " -2/-2 -3/-3\n";
        }
        if (i == 20000) {
            text += "f 1/1 -1/-1" + std::string(1500000, ' ') + "2/2\n";
        }
    }
    text += "f 1/1 2/2 3/3";
    return text;
}

TEST(ObjStream, FileReadsLikeMemory)
{
    const std::string text = bigObj();
    const objtest::Read fromMemory = objtest::readText(text);
    ASSERT_TRUE(fromMemory.result.ok()) << fromMemory.result.line << ": " << fromMemory.result.reason;
    const objtest::Read fromFile = readFile(objtest::writeFile("big.obj", text));
    ASSERT_TRUE(fromFile.result.ok()) << fromFile.result.line << ": " << fromFile.result.reason;
    EXPECT_GT(fromFile.frame.points.size(), 20000u);
    EXPECT_EQ(fromFile.frame.polygonCounts.back(), 3);
    EXPECT_TRUE(objtest::sameFrame(fromFile.frame, fromMemory.frame));
}

TEST(ObjStream, ShortLastBlockAfterAFullOne)
{
    // What the previous block left in the buffer past the last, shorter one
    // is full of line ends that must not be taken for lines.
    std::string text;
    while (text.size() < 1536u * 1024u) {
        text += "v 1 2 3\nvt 0.5 0.5\n";
    }
    text += "f 1/1 2/2 3/3";
    const objtest::Read fromMemory = objtest::readText(text);
    const objtest::Read fromFile = readFile(objtest::writeFile("short_last_block.obj", text));
    ASSERT_TRUE(fromFile.result.ok()) << fromFile.result.line << ": " << fromFile.result.reason;
    EXPECT_EQ(fromFile.frame.points.size(), text.size() / 19);
    EXPECT_EQ(fromFile.frame.polygonCounts.size(), 1u);
    EXPECT_TRUE(objtest::sameFrame(fromFile.frame, fromMemory.frame));
}

TEST(ObjStream, ErrorNamesTheSameLineAsFromMemory)
{
    const std::string text = bigObj() + "\nf 1 2 0\n";
    const objtest::Read fromMemory = objtest::readText(text);
    const objtest::Read fromFile = readFile(objtest::writeFile("bad.obj", text));
    EXPECT_FALSE(fromFile.result.ok());
    EXPECT_EQ(fromFile.result.reason, "vertex index 0");
    EXPECT_EQ(fromFile.result.line, fromMemory.result.line);
    EXPECT_GT(fromFile.result.line, 60000u);
}

TEST(ObjStream, EmptyFileGivesAnEmptyFrame)
{
    const objtest::Read read = readFile(objtest::writeFile("empty.obj", ""));
    EXPECT_TRUE(read.result.ok());
    EXPECT_TRUE(objtest::sameFrame(read.frame, meshcache::CacheFrame{}));
}

// A statement that straddles a block is read again with the next one: its
// warnings, once.
TEST(ObjStream, WarningsOfStatementsAcrossBlocksCountOnce)
{
    std::string text;
    while (text.size() < 300000) {
        text += "v 1 2 3\ng a\\\n  v 4 5 6\n";
    }
    const objtest::Read fromMemory = objtest::readText(text);
    ASSERT_TRUE(fromMemory.result.ok()) << fromMemory.result.line << ": " << fromMemory.result.reason;
    const objtest::Read fromFile = readFile(objtest::writeFile("warned.obj", text));
    ASSERT_TRUE(fromFile.result.ok()) << fromFile.result.line << ": " << fromFile.result.reason;
    EXPECT_EQ(fromFile.result.warningsNotKept + fromFile.result.warnings.size(), text.size() / 23);
    EXPECT_TRUE(objtest::sameSummary(fromFile.result, fromMemory.result));
}

}  // namespace
