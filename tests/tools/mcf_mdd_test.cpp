// mcf to-mdd and from-mdd: the MDD bytes, the round trip, frame numbers
// from times, and every way an MDD file can be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Big-endian bytes, as MDD holds them.
class BigEndian {
public:
    BigEndian& i32(std::int32_t value)
    {
        // The bits are copied unchanged, so a negative count keeps its two's complement pattern;
        // only u32 deals with byte order.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return u32(bits);
    }
    BigEndian& f32(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return u32(bits);
    }
    const std::vector<unsigned char>& data() const { return data_; }

private:
    // Shifting by 24, 16, 8 and 0 puts the highest byte first whatever the byte order of the host:
    // 6 becomes 0, 0, 0, 6. Returning the object lets calls be chained in file order.
    BigEndian& u32(std::uint32_t bits)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            data_.push_back(static_cast<unsigned char>(bits >> shift));
        return *this;
    }
    std::vector<unsigned char> data_;
};

// An MDD file of `frames` frames of `points` points timed `times`; point k
// of frame i at (k + i, 0.5, -k).
BigEndian mdd(std::int32_t frames, std::int32_t points, const std::vector<float>& times, int framesWritten = -1)
{
    // The layout is two counts, then the times of all frames, then the points frame by frame. The
    // times are written as given, even where their number differs from the frame count, which lets
    // a case announce more than it holds.
    BigEndian bytes;
    bytes.i32(frames).i32(points);
    for (float time : times)
        bytes.f32(time);
    // A negative framesWritten means as many as announced. A smaller number leaves the header as
    // it is and cuts the point data short, and 0 also keeps the loops from running when a case
    // announces enormous or negative counts.
    for (int i = 0; i < (framesWritten < 0 ? frames : framesWritten); ++i) {
        for (int k = 0; k < points; ++k)
            bytes.f32(static_cast<float>(k + i)).f32(0.5f).f32(static_cast<float>(-k));
    }
    return bytes;
}

// Each frame gets its own height, 0.37 times its number, and its own x for point 0, so a frame
// restored under the wrong number shows up in the comparison.
CacheFrame frameAt(int frame)
{
    CacheFrame mesh = twoQuads(0.37 * frame);
    mesh.points[0].x = 1.0 / 3.0 + frame;  // not a float: MDD rounds it
    return mesh;
}

class McfMdd : public McfTest {};

TEST_F(McfMdd, RoundTripKeepsTopologyFramesAndPointsToFloatPrecision)
{
    for (int frame = -2; frame <= 3; ++frame)
        writeFrame("c." + std::to_string(frame) + ".mcf", frameAt(frame));
    // No --frames is given, so the six frames come from the files on disk, those with negative
    // numbers included.
    const RunResult out = mcf({"to-mdd", path("c"), "--fps", "25", "-o", path("c.mdd")});
    ASSERT_EQ(out.exitCode, 0) << out.err;

    BigEndian expected;
    expected.i32(6).i32(6);
    // A frame's time is its number divided by the rate, so the first one, frame -2, is stored as
    // -0.08 s rather than being moved to 0.
    for (int frame = -2; frame <= 3; ++frame)
        expected.f32(static_cast<float>(frame / 25.0));
    expected.f32(static_cast<float>(1.0 / 3.0 - 2)).f32(0.0f).f32(static_cast<float>(0.37 * -2));
    const std::vector<unsigned char> bytes = readFile("c.mdd");
    // 8 bytes of counts, 6 times of 4 bytes and 6 frames of 6 points at 12 bytes each: 8 + 24 +
    // 432 = 464.
    ASSERT_EQ(bytes.size(), 8u + 6 * 4 + 6 * 6 * 12);
    // Only the counts, the times and the first point are compared byte by byte; the other points
    // are checked through the round trip below.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8 + 24 + 12), expected.data());

    // MDD stores points and times but no faces or UVs, so those come from the cache given as
    // --topology. The rate must be the one used for writing, or the times would not turn back into
    // the same frame numbers.
    const RunResult back =
        mcf({"from-mdd", path("c.mdd"), "--fps", "25", "--topology", path("c.0.mcf"), "-o", path("back")});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    for (int frame = -2; frame <= 3; ++frame) {
        const CacheFrame original = frameAt(frame);
        const CacheFrame restored = readFrame(path("back." + std::to_string(frame) + ".mcf"));
        EXPECT_EQ(restored.polygonConnects, original.polygonConnects);
        EXPECT_EQ(restored.uvIds, original.uvIds);
        EXPECT_EQ(restored.uValues, original.uValues);
        ASSERT_EQ(restored.points.size(), original.points.size());
        for (std::size_t k = 0; k < original.points.size(); ++k) {
            // The original is rounded to float and widened again, as the file did to it. Widening
            // loses nothing, so an exact comparison is right even for 1/3.
            EXPECT_EQ(restored.points[k].x, static_cast<double>(static_cast<float>(original.points[k].x)));
            EXPECT_EQ(restored.points[k].z, static_cast<double>(static_cast<float>(original.points[k].z)));
        }
    }
}

// Times become frames at the rate given (24 by default); --start renumbers
// files that time their first frame 0 s.
TEST_F(McfMdd, FramesComeFromTimesAtTheRateOrFromTheStartGiven)
{
    writeFrame("topo.mcf", twoQuads());
    const float third = 1.0f / 3.0f;
    // A float time is seldom an exact multiple of the frame length, so the product of time and
    // rate has to be rounded: 1/24 s at 24 gives frame 1. Under --start the distances are kept:
    // 1/3 s at 12 frames a second is 4 frames, so a start of -7 leads to -3.
    const struct {
        const char* name;
        std::vector<float> times;
        std::vector<std::string> options;
        std::vector<int> frames;
    } cases[] = {
        {"24 by default", {1 / 24.0f, 2 / 24.0f, 5 / 24.0f}, {}, {1, 2, 5}},
        {"another rate", {0.0f, 0.5f, 1.0f}, {"--fps", "2"}, {0, 1, 2}},
        {"a fractional rate", {0.0f, static_cast<float>(1 / 29.97)}, {"--fps", "29.97"}, {0, 1}},
        {"timed from 0 s, numbered from 1", {0.0f, 1 / 24.0f, 2 / 24.0f}, {"--start", "1"}, {1, 2, 3}},
        {"a step kept under --start", {0.0f, third}, {"--fps", "12", "--start", "-7"}, {-7, -3}},
        {"far from frame 0", {static_cast<float>(5000001 / 24.0)}, {}, {5000001}},
    };
    for (const auto& c : cases) {
        // The frame count comes from the list of times, and the 6 points match topo.mcf, so
        // nothing but the times and options differs between cases.
        writeFile("in.mdd", mdd(static_cast<std::int32_t>(c.times.size()), 6, c.times).data());
        std::vector<std::string> words = {"from-mdd", path("in.mdd"), "--topology", path("topo.mcf"),
                                          "-o",       path("out/p"),  "--mkdir"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const RunResult run = mcf(words);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        std::vector<std::string> expected;
        for (int frame : c.frames)
            expected.push_back("out/p." + std::to_string(frame) + ".mcf");
        std::vector<std::string> written;
        // The frames (their record, out/p.mcfseq where they fill a grid, aside).
        for (const std::string& name : listing()) {
            // The suffix test drops a name such as out/p.mcfseq, whose last four characters are
            // "fseq".
            if (name.rfind("out/", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".mcf") == 0)
                written.push_back(name);
        }
        // The last frame holds the last frame's points.
        EXPECT_EQ(readFrame(path(expected.back())).points[5].x, 5.0 + (c.frames.size() - 1)) << c.name;
        // Sorting has to wait until here because the check above takes the last frame from
        // expected.back(). By name, p.-3.mcf comes before p.-7.mcf, so sorting earlier would pick
        // the wrong file.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written, expected) << c.name;
        // The folder is removed so that frames from this case are not counted in the next one.
        std::filesystem::remove_all(path("out"));
    }
}

TEST_F(McfMdd, FromMddRefusesEveryBrokenFileBeforeWritingAFrame)
{
    writeFrame("topo.mcf", twoQuads());
    const std::vector<float> two = {1 / 24.0f, 2 / 24.0f};
    BigEndian trailing = mdd(2, 6, two);
    trailing.i32(0);
    const std::vector<unsigned char> fine = mdd(2, 6, two).data();
    // Most rows are complete files that differ from a good one in a single respect. With 1000
    // frames of no points, for example, the file has just the size its header calls for and is
    // refused for the points alone. At 24 frames a second, 0.04 s is frame 0.96, which is why that
    // row asks about the rate.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        std::vector<std::string> options;
        const char* reason;
    } cases[] = {
        {"shorter than the counts",
         std::vector<unsigned char>(fine.begin(), fine.begin() + 6),
         {},
         "less than its two 4-byte counts"},
        {"negative frames", mdd(-1, 6, {}).data(), {}, "negative count"},
        {"negative points", mdd(2, -6, two, 0).data(), {}, "negative count"},
        {"truncated", mdd(2, 6, two, 1).data(), {}, "truncated: the MDD header announces 2 frames of 6 points"},
        // 2^31 - 1 frames of 2^31 - 1 points: the product passes 2^64.
        {"counts whose product overflows", mdd(0x7fffffff, 0x7fffffff, two, 0).data(), {}, "truncated"},
        {"trailing bytes", trailing.data(), {}, "4 bytes beyond the frames"},
        {"another point count", mdd(2, 5, two).data(), {}, "holds 5 points per sample"},
        {"frames of no points", mdd(1000, 0, std::vector<float>(1000, 0.0f)).data(), {}, "holds 0 points"},
        {"a time between frames", mdd(2, 6, {1 / 24.0f, 1.5f / 24.0f}).data(), {}, "not a whole frame"},
        {"the wrong rate", mdd(2, 6, {0.0f, 0.04f}).data(), {}, "is the frame rate right?"},
        {"times going back", mdd(2, 6, {2 / 24.0f, 1 / 24.0f}).data(), {}, "times must grow by at least a frame"},
        {"two times on one frame", mdd(2, 6, {1 / 24.0f, 1 / 24.0f}).data(), {}, "land on frames 1 and 1"},
        {"a time that is no number", mdd(2, 6, {1 / 24.0f, NAN}).data(), {}, "not a finite number"},
        {"a frame beyond int32", mdd(1, 6, {1e9f}).data(), {}, "outside the range of frame numbers"},
        {"renumbered beyond int32",
         mdd(2, 6, {0.0f, 1 / 24.0f}).data(),
         {"--start", "2147483647"},
         "outside the range of frame numbers"},
    };
    for (const auto& c : cases) {
        writeFile("in.mdd", c.bytes);
        std::vector<std::string> words = {"from-mdd", path("in.mdd"), "--topology", path("topo.mcf"), "-o", path("p")};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const RunResult result = mcf(words);
        // Code 1 stands for an input that cannot be used; mistakes in the options give 2, as the
        // second loop checks.
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(contains(result.err, path("in.mdd") + ": ")) << c.name << ": " << result.err;
        EXPECT_TRUE(contains(result.err, c.reason)) << c.name << ": " << result.err;
        // The folder must still hold just the two inputs. Some rows go wrong only at their second
        // frame, so writing the first one before checking the rest would show here.
        EXPECT_EQ(listing(), (std::vector<std::string>{"in.mdd", "topo.mcf"})) << c.name;
    }

    // in.mdd still holds the bytes of the last case, which was refused only because of its
    // --start. Without that option the file is good, so code 2 comes from the options tried here.
    const std::vector<std::vector<std::string>> usage = {
        {"--fps", "0"}, {"--fps", "-24"}, {"--fps", "nan"}, {"--fps", "24fps"}, {"--start", "one"}};
    for (const auto& options : usage) {
        std::vector<std::string> words = {"from-mdd", path("in.mdd"), "--topology", path("topo.mcf"), "-o", path("p")};
        words.insert(words.end(), options.begin(), options.end());
        EXPECT_EQ(mcf(words).exitCode, 2) << options[0] << " " << options[1];
    }
}

TEST_F(McfMdd, ToMddRefusesWhatItCannotCarryBackAndWritesNothing)
{
    // An MDD of no points could be written, but from-mdd refuses one, so to-mdd stops first.
    for (int frame = 1; frame <= 2; ++frame)
        writeFrame("e." + std::to_string(frame) + ".mcf", CacheFrame{});
    const RunResult empty = mcf({"to-mdd", path("e"), "-o", path("e.mdd")});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(contains(empty.err, "holds no points")) << empty.err;

    // The limit is 2^23. At 24 frames a second, frame 9000000 falls at 375000 s, where
    // neighbouring floats lie 1/32 s apart, not much less than the 1/24 s of a frame, so times
    // there hardly tell frames apart.
    writeFrame("f.9000000.mcf", twoQuads());
    const RunResult far = mcf({"to-mdd", path("f"), "-o", path("f.mdd")});
    EXPECT_EQ(far.exitCode, 2);
    EXPECT_TRUE(contains(far.err, "within +-8388608")) << far.err;
    EXPECT_EQ(mcf({"to-mdd", path("f"), "--fps", "0", "-o", path("f.mdd")}).exitCode, 2);
    EXPECT_EQ(listing(), (std::vector<std::string>{"e.1.mcf", "e.2.mcf", "f.9000000.mcf"}));
}

}  // namespace
}  // namespace mcftest
