// mcf to-pc2 and from-pc2: the Point Cache 2 bytes, the round trip, and
// every way a PC2 file can be refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "mcf_test_support.h"

namespace mcftest {
namespace {

using meshcache::CacheFrame;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Writes 12 bytes of magic, then version, point count, start, rate and sample count at 4 bytes
// apiece, 32 in all. The values go in as given and are compared with nothing, so a test can pair a
// header with a body that contradicts it.
Bytes pc2Header(std::int32_t points, float start, float rate, std::int32_t samples, std::int32_t version = 1)
{
    Bytes bytes;
    // The closing zero byte goes in through a string of stated length. Converted from a plain
    // literal it would end the text and be lost, leaving the header one byte short.
    bytes.text(std::string("POINTCACHE2", 11)).text(std::string(1, '\0'));
    bytes.i32(version).i32(points).f32(start).f32(rate).i32(samples);
    return bytes;
}

// Sample i of a 6-point PC2 file: point k at (k + i, 0.5, -k).
Bytes& addSamples(Bytes& bytes, int samples, int points = 6)
{
    // Samples are the outer loop and points the inner one, at 12 bytes a point: 2 samples of 6
    // points add 144 bytes. The header already in the buffer is not touched, so keeping the two in
    // step is up to the caller.
    for (int i = 0; i < samples; ++i) {
        for (int k = 0; k < points; ++k)
            bytes.f32(static_cast<float>(k + i)).f32(0.5f).f32(static_cast<float>(-k));
    }
    return bytes;
}

// Depends on the frame number alone, so a test can rebuild the original later instead of keeping
// it. Points move from frame to frame, while topology and UVs stay those of twoQuads().
CacheFrame frameAt(int frame)
{
    CacheFrame mesh = twoQuads(0.37 * frame);
    mesh.points[0].x = 1.0 / 3.0 + frame;  // not a float: PC2 rounds it
    return mesh;
}

class McfPc2 : public McfTest {};

// Goes to PC2 and back with a look at the bytes in between. PC2 holds points without topology, so
// the way back needs a cache file for polygons and UVs, and the points may differ by one rounding
// to float.
TEST_F(McfPc2, RoundTripKeepsTopologyAndPointsToFloatPrecision)
{
    for (int frame = -2; frame <= 3; ++frame)
        writeFrame("c." + std::to_string(frame) + ".mcf", frameAt(frame));
    // In "-2-3" the first minus is a sign and the second the separator: frames -2 to 3, six of
    // them.
    const RunResult out = mcf({"to-pc2", path("c"), "--frames", "-2-3", "-o", path("c.pc2")});
    ASSERT_EQ(out.exitCode, 0) << out.err;

    Bytes expectedHeader = pc2Header(6, -2.0f, 1.0f, 6);
    const std::vector<unsigned char> pc2 = readFile("c.pc2");
    // 32 + 6 samples * 6 points * 12 bytes = 464. A mismatch has to end the test here, since the
    // iterators below reach 44 bytes into the vector.
    ASSERT_EQ(pc2.size(), 32u + 6 * 6 * 12);
    EXPECT_EQ(std::vector<unsigned char>(pc2.begin(), pc2.begin() + 32), expectedHeader.data());
    Bytes firstPoint;
    firstPoint.f32(static_cast<float>(1.0 / 3.0 - 2)).f32(0.0f).f32(static_cast<float>(0.37 * -2));
    EXPECT_EQ(std::vector<unsigned char>(pc2.begin() + 32, pc2.begin() + 44), firstPoint.data());

    // The topology comes from frame 0, in the middle of the range. Its points differ from those of
    // the other frames, so letting them through would fail the comparison below.
    const RunResult back = mcf({"from-pc2", path("c.pc2"), "--topology", path("c.0.mcf"), "-o", path("back")});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    for (int frame = -2; frame <= 3; ++frame) {
        const CacheFrame original = frameAt(frame);
        const CacheFrame restored = readFrame(path("back." + std::to_string(frame) + ".mcf"));
        EXPECT_EQ(restored.polygonCounts, original.polygonCounts);
        EXPECT_EQ(restored.polygonConnects, original.polygonConnects);
        EXPECT_EQ(restored.uvIds, original.uvIds);
        EXPECT_EQ(restored.uValues, original.uValues);
        EXPECT_EQ(restored.vValues, original.vValues);
        ASSERT_EQ(restored.points.size(), original.points.size());
        for (std::size_t k = 0; k < original.points.size(); ++k) {
            // One trip from double to float and back is the whole loss allowed, so the comparison
            // is exact and has no tolerance.
            EXPECT_EQ(restored.points[k].x, static_cast<double>(static_cast<float>(original.points[k].x)));
            EXPECT_EQ(restored.points[k].y, static_cast<double>(static_cast<float>(original.points[k].y)));
            EXPECT_EQ(restored.points[k].z, static_cast<double>(static_cast<float>(original.points[k].z)));
        }
    }
}

// With a step of 2 the range 1-6 selects 1, 3 and 5. Frame 6 is off the step, so its missing file
// does no harm. The header records start 1, rate 2 and 3 samples, from which from-pc2 finds the
// frame numbers again.
TEST_F(McfPc2, AStepStoresEveryNthFrameAndComesBackOnTheSameFrames)
{
    for (int frame = 1; frame <= 5; ++frame)
        writeFrame("c." + std::to_string(frame) + ".mcf", frameAt(frame));
    ASSERT_EQ(mcf({"to-pc2", path("c"), "--frames", "1-6", "--step", "2", "-o", path("c.pc2")}).exitCode, 0);
    const std::vector<unsigned char> pc2 = readFile("c.pc2");
    ASSERT_GE(pc2.size(), 32u);
    EXPECT_EQ(std::vector<unsigned char>(pc2.begin(), pc2.begin() + 32), pc2Header(6, 1.0f, 2.0f, 3).data());

    std::filesystem::create_directories(path("back"));
    ASSERT_EQ(mcf({"from-pc2", path("c.pc2"), "--topology", path("c.1.mcf"), "-o", path("back/b")}).exitCode, 0);
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"back", "back/b.1.mcf", "back/b.3.mcf", "back/b.5.mcf", "back/b.mcfseq",
                                        "c.1.mcf", "c.2.mcf", "c.3.mcf", "c.4.mcf", "c.5.mcf", "c.pc2"}));
    // Sealed on the PC2 file's own step.
    const RunResult back = mcf({"validate", path("back/b")});
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_NE(back.out.find("sealed, 3 of 3 frames, all match"), std::string::npos) << back.out;
}

// Three conversions fail on a frame they read: one missing, one with another point count, one
// without points. The listing at the end covers them all, and would also show a temporary file
// left behind.
TEST_F(McfPc2, ToPc2RefusesAGapOrAChangingPointCountAndWritesNothing)
{
    writeFrame("c.1.mcf", frameAt(1));
    writeFrame("c.3.mcf", frameAt(3));
    const RunResult gap = mcf({"to-pc2", path("c"), "--frames", "1-3", "-o", path("c.pc2")});
    EXPECT_EQ(gap.exitCode, 1);
    EXPECT_TRUE(contains(gap.err, path("c.2.mcf") + ": cannot open")) << gap.err;

    // The polygons still name vertex 5 after its point is gone, yet the message expected is about
    // the count. This frame also closes the gap, so the first refusal cannot come up again.
    CacheFrame fewer = frameAt(2);
    fewer.points.pop_back();
    writeFrame("c.2.mcf", fewer);
    const RunResult mismatch = mcf({"to-pc2", path("c"), "--frames", "1-3", "-o", path("c.pc2")});
    EXPECT_EQ(mismatch.exitCode, 1);
    EXPECT_TRUE(contains(mismatch.err, path("c.2.mcf") + ": holds 5 points")) << mismatch.err;

    // Empty meshes would give a file that from-pc2 refuses.
    for (int frame = 1; frame <= 2; ++frame)
        writeFrame("e." + std::to_string(frame) + ".mcf", CacheFrame{});
    const RunResult empty = mcf({"to-pc2", path("e"), "-o", path("e.pc2")});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(contains(empty.err, path("e.1.mcf") + ": holds no points")) << empty.err;
    EXPECT_EQ(listing(), (std::vector<std::string>{"c.1.mcf", "c.2.mcf", "c.3.mcf", "e.1.mcf", "e.2.mcf"}));
}

// A FIFO with no writer would hold the tool inside the open for ever.
TEST_F(McfPc2, BothDirectionsRefuseAFifoAtOnceAndWriteNothing)
{
    writeFrame("c.1.mcf", frameAt(1));
    // Opening a FIFO for reading normally waits for a writer, so a tool that did just that would
    // hang this test rather than fail it.
    ASSERT_EQ(mkfifo(path("c.2.mcf").c_str(), 0600), 0);
    const RunResult toPc2 = mcf({"to-pc2", path("c"), "--frames", "1-2", "-o", path("c.pc2")});
    EXPECT_EQ(toPc2.exitCode, 1);
    EXPECT_TRUE(contains(toPc2.err, path("c.2.mcf") + ": cannot open: not a regular file")) << toPc2.err;

    ASSERT_EQ(mkfifo(path("in.pc2").c_str(), 0600), 0);
    const RunResult fromPc2 = mcf({"from-pc2", path("in.pc2"), "--topology", path("c.1.mcf"), "-o", path("out")});
    EXPECT_EQ(fromPc2.exitCode, 1);
    EXPECT_TRUE(contains(fromPc2.err, path("in.pc2") + ": cannot open: not a regular file")) << fromPc2.err;
    EXPECT_EQ(listing(), (std::vector<std::string>{"c.1.mcf", "c.2.mcf", "in.pc2"}));
}

// IN and --topology given the other way round are told as such, before
// either file is read.
TEST_F(McfPc2, FromPc2SaysWhenItsInputsLookSwapped)
{
    writeFrame("c.1.mcf", frameAt(1));
    Bytes pc2 = pc2Header(6, 1, 1, 2);
    writeFile("in.pc2", addSamples(pc2, 2).data());
    // A cache file with a PC2 topology, PC2 on both sides, and cache files on both sides. No file
    // is written as in.PC2; its capitals need an ending matched without regard to case.
    const std::vector<std::vector<std::string>> swapped = {
        {path("c.1.mcf"), "--topology", path("in.pc2")},
        {path("in.pc2"), "--topology", path("in.PC2")},
        {path("c.1.mcf"), "--topology", path("c.1.mcf")},
    };
    for (std::vector<std::string> arguments : swapped) {
        arguments.insert(arguments.begin(), "from-pc2");
        // --mkdir would allow the tool to create out/, so its absence below shows that the refusal
        // came before any output was prepared.
        arguments.insert(arguments.end(), {"-o", path("out/p"), "--mkdir"});
        const RunResult run = mcf(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments[1];
        EXPECT_TRUE(contains(run.err, "swapped?")) << run.err;
        EXPECT_FALSE(exists("out"));
    }
}

// Each case is written to the same in.pc2 and run against a good 6-point topology, so the refusal
// has to come from the PC2 file. The folder is listed after every case, not just at the end.
TEST_F(McfPc2, FromPc2RefusesEveryBrokenHeaderBeforeWritingAFrame)
{
    writeFrame("topo.mcf", twoQuads());
    Bytes fine = pc2Header(6, 1.0f, 1.0f, 2);
    addSamples(fine, 2);
    Bytes badMagic = fine;
    badMagic.data()[0] = 'Q';
    // Two samples promised, one present: 32 + 2 * 72 = 176 bytes against 32 + 72 = 104, the
    // numbers the message must quote.
    Bytes truncated = pc2Header(6, 1.0f, 1.0f, 2);
    addSamples(truncated, 1);
    Bytes trailing = fine;
    trailing.i32(0);
    Bytes huge = pc2Header(6, 1.0f, 1.0f, 0x7fffffff);
    addSamples(huge, 1);
    // 2147380029 points * 715862424 samples * 12 bytes wraps past 2^64 to
    // 11936: a file that size once passed, and its count sized the frames.
    Bytes wrapping = pc2Header(2147380029, 1.0f, 1.0f, 715862424);
    // Both counts are positive int32 values, so a sign test lets them by. Their product times 12
    // is 2^64 + 11936, and the zero bytes added here are that remainder: a plain 64-bit product
    // would agree with the file's size.
    wrapping.text(std::string(11936, '\0'));
    Bytes otherPoints = pc2Header(5, 1.0f, 1.0f, 2);
    addSamples(otherPoints, 2, 5);
    Bytes halfFrames = pc2Header(6, 1.0f, 0.5f, 2);
    addSamples(halfFrames, 2);
    Bytes zeroRate = pc2Header(6, 1.0f, 0.0f, 2);
    addSamples(zeroRate, 2);
    Bytes version2 = pc2Header(6, 1.0f, 1.0f, 2, 2);
    addSamples(version2, 2);
    // With zero points a million samples still take 0 bytes, so the bare header has the size it
    // implies. The point count has to be looked at by itself.
    Bytes noPoints = pc2Header(0, 1.0f, 1.0f, 1000000);
    Bytes sharedFrames = pc2Header(6, 1.0f, 0.0004f, 3);  // 1, 1.0004, 1.0008: all frame 1
    // A small distance from a whole frame is accepted, unlike the half frame above. Samples 0 and
    // 1 would then share one file name, and the second would replace the first.
    addSamples(sharedFrames, 3);

    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {
        {"shorter than the header", std::vector<unsigned char>(fine.data().begin(), fine.data().begin() + 20),
         "less than the 32-byte header"},
        {"bad magic", badMagic.data(), "does not start with \"POINTCACHE2\""},
        {"version 2", version2.data(), "PC2 version 2 is not supported"},
        {"negative points", pc2Header(-1, 1.0f, 1.0f, 2).data(), "negative count"},
        {"negative samples", pc2Header(6, 1.0f, 1.0f, -2).data(), "negative count"},
        {"truncated", truncated.data(), "truncated: the PC2 header implies 176 bytes, the file holds 104"},
        {"count the size cannot back", huge.data(), "truncated"},
        {"counts whose product wraps past 64 bits", wrapping.data(), "truncated"},
        {"trailing bytes", trailing.data(), "4 bytes beyond the samples"},
        {"other point count", otherPoints.data(), "holds 5 points per sample"},
        {"frames between whole frames", halfFrames.data(), "not a whole frame"},
        {"rate zero", zeroRate.data(), "is not positive"},
        {"samples without points", noPoints.data(), "holds 0 points per sample"},
        {"samples sharing a frame", sharedFrames.data(), "samples 0 and 1 both land on frame 1"},
    };
    for (const auto& c : cases) {
        writeFile("in.pc2", c.bytes);
        const RunResult result = mcf({"from-pc2", path("in.pc2"), "--topology", path("topo.mcf"), "-o", path("p")});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(contains(result.err, path("in.pc2") + ": ")) << c.name << ": " << result.err;
        EXPECT_TRUE(contains(result.err, c.reason)) << c.name << ": " << result.err;
        EXPECT_EQ(listing(), (std::vector<std::string>{"in.pc2", "topo.mcf"})) << c.name;
    }

    // A start and rate that fall on whole frames name the files by them.
    Bytes stepped = pc2Header(6, 10.0f, 5.0f, 2);
    addSamples(stepped, 2);
    writeFile("in.pc2", stepped.data());
    ASSERT_EQ(mcf({"from-pc2", path("in.pc2"), "--topology", path("topo.mcf"), "-o", path("p")}).exitCode, 0);
    // Point k of sample i lies at x = k + i, so 5 + 1 = 6, and sample 1 is frame 10 + 1 * 5 = 15.
    EXPECT_EQ(readFrame(path("p.15.mcf")).points[5].x, 6.0);  // point 5 of sample 1
    EXPECT_TRUE(exists("p.10.mcf"));

    writeFile("broken.mcf", pc2Header(1, 0, 0, 0).data());  // not a cache file
    // in.pc2 still holds the good stepped file, so this refusal can come from the topology alone.
    const RunResult badTopology = mcf({"from-pc2", path("in.pc2"), "--topology", path("broken.mcf"), "-o", path("q")});
    EXPECT_EQ(badTopology.exitCode, 1);
    EXPECT_TRUE(contains(badTopology.err, path("broken.mcf") + ": "));
}

// --every-frame hands over a stepped cache as the node plays it: one sample
// per frame, each the node's blend, whatever the reader does between
// samples.
TEST_F(McfPc2, EveryFrameWritesTheNodesBlendOfAStepForEachFrame)
{
    for (int frame : {1, 5, 9})
        writeFrame("c." + std::to_string(frame) + ".mcf", frameAt(frame));
    // Runs the comparison for PC2 and for MDD. Character 3 is the 'p' of to-pc2 or the 'm' of
    // to-mdd, and picks the file ending and the matching way back.
    for (const char* subcommand : {"to-pc2", "to-mdd"}) {
        const std::string out = std::string("every.") + (subcommand[3] == 'p' ? "pc2" : "mdd");
        const RunResult run = mcf({subcommand, path("c"), "--every-frame", "-o", path(out)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(contains(run.out, "9 samples of 6 points, frames 1 to 9 every 1")) << run.out;
        const std::string from = subcommand[3] == 'p' ? "from-pc2" : "from-mdd";
        ASSERT_EQ(
            mcf({from, path(out), "--topology", path("c.1.mcf"), "-o", path("back/e"), "--mkdir", "--force"}).exitCode,
            0);
        for (int frame = 1; frame <= 9; ++frame) {
            const std::string name = "node." + std::to_string(frame) + ".mcf";
            ASSERT_EQ(
                mcf({"sample", path("c"), "--frame", std::to_string(frame), "--step", "4", "-o", path(name), "--force"})
                    .exitCode,
                0);
            const CacheFrame node = readFrame(path(name));
            const CacheFrame written = readFrame(path("back/e." + std::to_string(frame) + ".mcf"));
            ASSERT_EQ(written.points.size(), node.points.size());
            for (std::size_t k = 0; k < node.points.size(); ++k) {
                EXPECT_EQ(written.points[k].x, static_cast<double>(static_cast<float>(node.points[k].x)));
                EXPECT_EQ(written.points[k].z, static_cast<double>(static_cast<float>(node.points[k].z)))
                    << subcommand << " frame " << frame << " point " << k;
            }
        }
    }
    // Frame 3 lies halfway between 1 and 5: not a stored frame, so a copy
    // of the stored ones would not pass.
    EXPECT_NE(readFrame(path("back/e.3.mcf")).points[2].z,
              static_cast<double>(static_cast<float>(frameAt(1).points[2].z)));

    // A stored frame the blend needs is missing: the file is not written.
    std::filesystem::remove(path("c.5.mcf"));
    // The range and step are spelled out because the folder now holds frames 1 and 9 alone, from
    // which a step of 4 can no longer be read.
    const RunResult gap =
        mcf({"to-pc2", path("c"), "--frames", "1-9", "--step", "4", "--every-frame", "-o", path("gap.pc2")});
    EXPECT_EQ(gap.exitCode, 1);
    EXPECT_TRUE(contains(gap.err, path("c.5.mcf") + ": cannot open")) << gap.err;
    // Output frame 1 falls on stored frame 1, yet it is the one named: the blend asks for its
    // second frame from the first sample on.
    EXPECT_TRUE(contains(gap.err, "which frame 1 blends in")) << gap.err;
    EXPECT_FALSE(exists("gap.pc2"));
}

// The OBJ a user has of the mesh gives the topology as a cache file would.
TEST_F(McfPc2, FromPc2TakesItsTopologyFromAnObjFile)
{
    writeFrame("c.1.mcf", frameAt(1));
    writeFrame("c.2.mcf", frameAt(2));
    ASSERT_EQ(mcf({"to-pc2", path("c"), "-o", path("c.pc2")}).exitCode, 0);
    // The OBJ is made from frame 1 while frame 2 is compared below, so the positions have to come
    // from the PC2 file and not from the OBJ.
    ASSERT_EQ(mcf({"to-obj", path("c.1.mcf"), path("mesh.obj")}).exitCode, 0);
    std::filesystem::copy_file(path("mesh.obj"), path("mesh-obj.txt"));
    for (const char* topology : {"mesh.obj", "mesh-obj.txt"}) {
        const RunResult run =
            mcf({"from-pc2", path("c.pc2"), "--topology", path(topology), "-o", path("back/b"), "--mkdir", "--force"});
        ASSERT_EQ(run.exitCode, 0) << topology << ": " << run.err;
        const CacheFrame original = frameAt(2);
        const CacheFrame restored = readFrame(path("back/b.2.mcf"));
        EXPECT_EQ(restored.polygonConnects, original.polygonConnects) << topology;
        EXPECT_EQ(restored.uvIds, original.uvIds) << topology;
        // Equality is exact after a trip through text, so the OBJ must carry enough digits to give
        // the same UV values back.
        EXPECT_EQ(restored.uValues, original.uValues) << topology;
        EXPECT_EQ(restored.points[0].x, static_cast<double>(static_cast<float>(original.points[0].x))) << topology;
    }
    writeText("broken.obj", "v 0 0 0\nf 1 2 3\n");
    const RunResult broken = mcf({"from-pc2", path("c.pc2"), "--topology", path("broken.obj"), "-o", path("x")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(contains(broken.err, path("broken.obj") + ":2: ")) << broken.err;
}

}  // namespace
}  // namespace mcftest
