// mcf to-obj and from-obj as other packages meet them: smoothing, normals
// and points that no face uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mcf_test_support.h"

namespace mcftest {
namespace {

using meshcache::CacheFrame;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Quad 0 lies flat (normal +z), quad 1 stands up along x = 1 facing -x;
// a seventh point belongs to no face.
CacheFrame foldedQuadsAndALoosePoint()
{
    // Counting from 0, the quads use points 0 1 4 3 and 1 2 5 4. Moving points 2 and 5 therefore
    // turns quad 1 alone, and points 1 and 4 become the fold that both quads share.
    CacheFrame frame = twoQuads();
    frame.points[2] = {1.0, 0.0, 1.0, 1.0};
    frame.points[5] = {1.0, 1.0, 1.0, 1.0};
    frame.points.push_back({7.0, 8.0, 9.0, 1.0});
    return frame;
}

class McfObj : public McfTest {};

TEST_F(McfObj, ToObjSmoothsFacesKeepsLoosePointsAndWritesNormalsOnRequest)
{
    writeFrame("a.mcf", foldedQuadsAndALoosePoint());
    CacheFrame bare = foldedQuadsAndALoosePoint();
    bare.uValues.clear();
    bare.vValues.clear();
    // The ids are set to -1, not removed, so there is still one for each polygon corner.
    bare.uvIds.assign(bare.polygonConnects.size(), -1);
    writeFrame("bare.mcf", bare);

    // One normal per point, in point order. On the fold the two face normals (0, 0, 1) and (-1, 0,
    // 0) add up and are scaled to length 1, giving -0.707106781 and 0.707106781. The loose point
    // has no face to take a normal from and gets zeros.
    const std::string normals = "vn 0 0 1\nvn -0.707106781 0 0.707106781\nvn -1 0 0\n"
                                "vn 0 0 1\nvn -0.707106781 0 0.707106781\nvn -1 0 0\nvn 0 0 0\n";
    // OBJ counts from 1, so the loose point 6 is number 7. It is written as a line from the point
    // to itself, "l 7 7". Without UVs the middle index is left out: "1//1" with normals and a
    // plain "1" without.
    const struct {
        const char* input;
        bool withNormals;
        std::string faces;  // everything after the v and vt lines
    } cases[] = {
        {"a.mcf", false, "s 1\nf 1/1 2/2 5/5 4/4\nf 2/2 3/3 6/6 5/5\nl 7 7\n"},
        {"a.mcf", true, normals + "s 1\nf 1/1/1 2/2/2 5/5/5 4/4/4\nf 2/2/2 3/3/3 6/6/6 5/5/5\nl 7 7\n"},
        {"bare.mcf", false, "s 1\nf 1 2 5 4\nf 2 3 6 5\nl 7 7\n"},
        {"bare.mcf", true, normals + "s 1\nf 1//1 2//2 5//5 4//4\nf 2//2 3//3 6//6 5//5\nl 7 7\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"to-obj", path(c.input), path("out.obj"), "--force"};
        if (c.withNormals)
            words.push_back("--normals");
        const RunResult run = mcf(words);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string obj = readText("out.obj");
        // This finds the last vt line, or the last v line where there are no UVs. The newline in
        // front ties the match to the start of a line, and the space after "v" keeps it from
        // stopping at a vn line.
        const std::size_t after = obj.rfind(obj.find("vt ") != std::string::npos ? "\nvt " : "\nv ");
        ASSERT_NE(after, std::string::npos) << obj;
        // The search starts one past the newline that was matched, so it finds the end of that
        // last line, and the comparison covers the whole rest of the file.
        EXPECT_EQ(obj.substr(obj.find('\n', after + 1) + 1), c.faces) << c.input << " " << c.withNormals;
        EXPECT_TRUE(contains(obj, "v 7 8 9\n")) << obj;

        // The reader takes the file back as it was cached, loose point and all.
        ASSERT_EQ(mcf({"from-obj", path("out.obj"), path("back.mcf"), "--force"}).exitCode, 0);
        // The caches are compared byte for byte in both modes, so asking for normals must not
        // change what comes back.
        EXPECT_EQ(readFile("back.mcf"), readFile(c.input)) << c.input << " " << c.withNormals;
    }
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(McfObj, FromObjSaysOncePerFileWhatACacheCannotHold)
{
    // The three faces 1 2 3, 2 4 5 3 and 4 6 5 together use all six points. Leaving out the last
    // one frees point 6, and keeping only the first frees 4, 5 and 6.
    const std::string points = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 2 0 0\nv 2 1 0\nv 3 0 0\n";
    const struct {
        const char* name;
        std::string statements;
        // The letters IN stand for the input's path, which is known only at run time and is put in
        // before comparing.
        std::string said;  // empty: nothing on standard error
    } cases[] = {
        {"faces only", "f 1 2 3\nf 2 4 5 3\nf 4 6 5\n", ""},
        {"an unused point", "f 1 2 3\nf 2 4 5 3\n",
         "mcf: note: IN: 1 point that no face uses is kept as a loose point"},
        {"lines and points", "f 1 2 3\nl 4 5\nl 5 6\np 6\n",
         "mcf: warning: IN: ignored 2 l statements and 1 p statement (a cache holds faces only); 3 points "
         "that no face uses are kept as loose points"},
        {"a point statement on used points", "f 1 2 3\nf 2 4 5 3\nf 4 6 5\np 1 2\n",
         "mcf: warning: IN: ignored 1 p statement (a cache holds faces only)\n"},
    };
    for (const auto& c : cases) {
        writeText("in.obj", points + c.statements);
        const RunResult run = mcf({"from-obj", path("in.obj"), path("out.mcf"), "--force"});
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        // All six points are kept whichever of them the faces use, and l and p statements do not
        // add to them.
        EXPECT_EQ(readFrame(path("out.mcf")).points.size(), 6u) << c.name;
        if (c.said.empty()) {
            EXPECT_EQ(run.err, "") << c.name;
            continue;
        }
        std::string said = c.said;
        said.replace(said.find("IN"), 2, path("in.obj"));
        EXPECT_TRUE(contains(run.err, said)) << c.name << ": " << run.err;
        // A single newline means a single message: ignored statements and loose points are
        // reported on the same line. The row with both is a warning, while loose points alone give
        // a note.
        EXPECT_EQ(countOf(run.err, "\n"), 1u) << c.name << ": " << run.err;
    }

    // A sequence says it for each frame's file, once.
    for (int frame = 1; frame <= 2; ++frame)
        writeText("seq." + std::to_string(frame) + ".obj", points + "f 1 2 3\nl 4 5 6\nl 4 6\n");
    const RunResult sequence = mcf({"from-obj", path("seq.%d.obj"), "--frames", "1-2", "-o", path("c")});
    ASSERT_EQ(sequence.exitCode, 0) << sequence.err;
    for (int frame = 1; frame <= 2; ++frame) {
        EXPECT_EQ(countOf(sequence.err, path("seq." + std::to_string(frame) + ".obj") +
                                            ": ignored 2 l statements (a cache holds faces only); 3 points"),
                  1u)
            << sequence.err;
    }
}

// Without --frames a pattern takes the frames whose files are there, named
// exactly as the placeholder writes them.
TEST_F(McfObj, FromObjTakesASequenceRangeFromTheFilesOnDisk)
{
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // For frame 1 the four-digit patterns write a.0001.obj, so a.01.obj and a.00001.obj belong to
    // other patterns and must not add a second frame 1. Wave01.obj fails in the same way against
    // "Wave%d.obj", which writes Wave1.obj. Wave.obj has no number, and the .bak name goes on
    // after the pattern ends.
    for (const char* name : {"a.0001.obj", "a.0002.obj", "a.0004.obj", "a.-003.obj", "a.01.obj", "a.00001.obj",
                             "Wave-2.obj", "Wave1.obj", "Wave10.obj", "Wave01.obj", "Wave.obj", "Wave1.obj.bak"}) {
        writeText(name, triangle);
    }
    std::filesystem::create_directories(path("a.0003.obj"));  // not a file
    const struct {
        const char* pattern;
        std::vector<int> frames;
    } cases[] = {
        {"a.####.obj", {-3, 1, 2, 4}},
        {"a.%04d.obj", {-3, 1, 2, 4}},
        {"Wave%d.obj", {-2, 1, 10}},
        {"Wave#.obj", {-2, 1, 10}},
    };
    for (const auto& c : cases) {
        const RunResult run = mcf({"from-obj", path(c.pattern), "-o", path("out/c"), "--mkdir"});
        ASSERT_EQ(run.exitCode, 0) << c.pattern << ": " << run.err;
        std::vector<std::string> expected;
        for (int frame : c.frames)
            expected.push_back("c." + std::to_string(frame) + ".mcf");
        std::vector<std::string> written;
        // All entries of the folder are collected, so a file written for a name that should not
        // match fails the test as well. A directory iterator gives no fixed order, hence the sort.
        for (const auto& entry : std::filesystem::directory_iterator(path("out")))
            written.push_back(entry.path().filename().string());
        std::sort(written.begin(), written.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written, expected) << c.pattern;
        std::filesystem::remove_all(path("out"));
    }

    const RunResult none = mcf({"from-obj", path("b.####.obj"), "-o", path("c")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(contains(none.err, path("b.####.obj") + ": no file matches it: give --frames A-B")) << none.err;
    // A folder that does not exist gets a message of its own, apart from a folder in which no name
    // matches.
    const RunResult noFolder = mcf({"from-obj", path("nowhere/b.####.obj"), "-o", path("c")});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(contains(noFolder.err, "cannot find its frames")) << noFolder.err;
}

}  // namespace
}  // namespace mcftest
