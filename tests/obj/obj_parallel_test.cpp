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
            text += "l 1 2\np -1\n";  // a line and a point left out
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
    one.countUnusedPoints = true;
    many.countUnusedPoints = true;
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
            EXPECT_TRUE(objtest::sameSummary(read->result, reads.one.result));
        }
    }
    if (reads.one.result.ok()) {
        EXPECT_EQ(fileObjects.count, reads.oneObjects.count);
        EXPECT_EQ(fileObjects.names, reads.oneObjects.names);
    }
    return reads;
}

// A text of exactly `bytes` bytes: `head`, `unit` (statements ending in a
// line end) again and again, a comment to fill up, and `tail`.
std::string textOfSize(const std::string& head, const std::string& unit, std::size_t bytes,
                       const std::string& tail = "")
{
    std::string text = head;
    while (text.size() + unit.size() + tail.size() + 1 <= bytes) {
        text += unit;
    }
    const std::size_t fill = bytes - text.size() - tail.size();
    if (fill == 1) {
        text += "\n";
    } else if (fill > 1) {
        text += "#" + std::string(fill - 2, '-') + "\n";
    }
    return text + tail;
}

// Reads `text` on one thread, and in pieces on `threads`: from memory and
// from a file straight through the piece reader (which must take it in
// pieces where `inPieces` says so, not leave it to one thread), and from a
// file through readObj. Every read gives the frame of one thread, bit for bit.
struct InPieces {
    bool fromMemory = true;
    bool fromFile = true;
};

void expectPiecesAgree(const std::string& text, unsigned threads, InPieces inPieces = {})
{
    objtest::Read one;
    one.result = objreader::readObj(std::string_view(text), one.frame);
    ASSERT_TRUE(one.result.ok()) << one.result.line << ": " << one.result.reason;
    meshcache::CacheFrame frame;
    objreader::ObjResult summary;
    EXPECT_EQ(objreader::detail::readInPieces(std::string_view(text), threads, frame, nullptr, &summary),
              inPieces.fromMemory);
    if (inPieces.fromMemory) {
        EXPECT_TRUE(objtest::sameFrame(frame, one.frame)) << "from memory";
    }
    const std::string path = objtest::writeFile("seams.obj", text);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const bool read =
        objreader::detail::readInPieces(file, static_cast<long long>(text.size()), threads, frame, nullptr);
    std::fclose(file);
    EXPECT_EQ(read, inPieces.fromFile);
    if (inPieces.fromFile) {
        EXPECT_TRUE(objtest::sameFrame(frame, one.frame)) << "from a file";
    }
    objreader::ObjReadOptions options;
    options.threads = threads;
    objtest::Read throughReadObj;
    throughReadObj.result = readFile(path, throughReadObj.frame, options);
    ASSERT_TRUE(throughReadObj.result.ok()) << throughReadObj.result.line << ": " << throughReadObj.result.reason;
    EXPECT_TRUE(objtest::sameFrame(throughReadObj.frame, one.frame)) << "through readObj";
    EXPECT_TRUE(objtest::sameSummary(throughReadObj.result, one.result)) << "through readObj";
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Where a file cannot be read at any place (no pread: Windows), its pieces
// come from a stream in windows, and a statement longer than a window
// leaves the file to one thread.
#if defined(_WIN32)
constexpr InPieces kLongStatement{true, false};
#else
constexpr InPieces kLongStatement{true, true};
#endif

// Statements of odd lengths, relative indices among them, so that a
// statement read twice or lost moves every later id.
const std::string kPlainHead = "v 0 0 0\nv 1 0 0\nvt 0 0\nvt 1 0\n";
const std::string kPlainUnit = "v 1.25 -2.5 3e-2\nvt 0.5 0.25\nf -1/-1 -2/-2 -3/-3\nv 7 8 9\nf 1/2 -1/-1 -2/-2 3/1\n";

// A file is read in windows of (threads x kPieceBytes); the last window,
// when short, once had pieces that ran to the end of the file while the
// next piece started inside them. Some sizes are above the size from which
// readObj reads in pieces.
TEST(ObjParallel, SizesJustAboveWholeWindowsReadAsOnOneThread)
{
    constexpr std::size_t kPiece = objreader::detail::kPieceBytes;
    const struct {
        unsigned threads;
        std::size_t windows;
        std::size_t above;
    } cases[] = {
        {2, 1, kPiece / 2 + 3}, {2, 3, 1},       {3, 1, kPiece - 1},  {3, 9, 100},  {4, 2, 5000},
        {8, 1, kPiece * 2},     {8, 17, 100000}, {15, 1, kPiece / 3}, {15, 9, 777},
    };
    for (const auto& c : cases) {
        const std::size_t bytes = c.windows * c.threads * kPiece + c.above;
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(bytes) + " bytes");
        expectPiecesAgree(textOfSize(kPlainHead, kPlainUnit, bytes), c.threads);
    }
}

// Every other place where pieces meet: the first and the last piece, a
// piece no line end falls in, statements continued over a seam, line ends
// of every kind on it, a file that ends without a line end.
TEST(ObjParallel, EverySeamReadsAsOnOneThread)
{
    const std::string longLine = "f 1 2 3" + std::string(7 * kMiB / 2, ' ') + "-1\n";
    const struct {
        const char* name;
        std::string text;
        unsigned threads;
        InPieces inPieces;
    } cases[] = {
        {"first piece: a byte-order mark and a continued statement",
         textOfSize("\xEF\xBB\xBFv 1 \\\n2 3\n" + kPlainHead, kPlainUnit, 3 * kMiB + 999),
         3,
         {}},
        {"a piece holding no line end", textOfSize(kPlainHead, kPlainUnit + longLine + kPlainUnit, 6 * kMiB), 3,
         kLongStatement},
        {"continued statements across every seam",
         textOfSize(kPlainHead,
                    "v 1 \\\n2 3\nvt 0.5 \\\n0.5\nf -1/-1 \\\r\n-2/-2 -3/-1\nv 4 \\\r5 6\n# c \\\nv 7 8 9 # c \\\n"
                    "l 1 2\np 1\n",
                    5 * kMiB),
         4,
         {}},
        {"a continuation into an empty line at every seam",
         textOfSize(kPlainHead, "v 1 2 3\nf -1 -2 -3 \\\n\n# gone\n", 3 * kMiB),
         2,
         {}},
        {"CRLF at every seam",
         textOfSize("v 0 0 0\r\nv 1 0 0\r\n", "v 1 2 3\r\nf -1 -2 -3\r\n\r\n", 3 * kMiB + 1),
         2,
         {}},
        {"warnings at every seam, which one thread gives",
         textOfSize(kPlainHead, kPlainUnit + "g a\\\nusemtl b\ns 1 \\\nmtllib x\n", 2 * kMiB + 99),
         2,
         {false, false}},
        {"lone CRs only: one piece takes all", textOfSize("", "v 1 2 3\rf -1 -1 -1\r", 3 * kMiB), 2, kLongStatement},
        {"the file ends without a line end", textOfSize(kPlainHead, kPlainUnit, 2 * kMiB + 50, "f -1 -2 -3"), 2, {}},
        {"the file ends in a continuation",
         textOfSize(kPlainHead, kPlainUnit, 2 * kMiB + 50, "f -1 -2 \\\n-3 \\"),
         2,
         {}},
        {"the file ends in a lone CR", textOfSize(kPlainHead, kPlainUnit, 2 * kMiB + 50, "v 1 2 3\r"), 2, {}},
        {"the last window is a few bytes", textOfSize(kPlainHead, kPlainUnit, 4 * kMiB + 3, "p 1"), 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectPiecesAgree(c.text, c.threads, c.inPieces);
    }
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
    EXPECT_EQ(reads.one.result.lineStatements, 24u);
    EXPECT_EQ(reads.one.result.pointStatements, 24u);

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
    const std::size_t late = text.find('\n', text.size() * 3 / 4) + 1;
    const struct {
        const char* name;
        std::string text;
        objreader::ObjError error;
    } cases[] = {
        // Far into the file, where one of the later pieces holds it.
        {"bad corner late", text.substr(0, late) + "f 1 x 2\n" + text.substr(late), objreader::ObjError::BadCorner},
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
