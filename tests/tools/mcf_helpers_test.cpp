// The pure helpers behind mcf's arguments and sequences.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "cli/args.h"
#include "cli/frame_jobs.h"
#include "sequences/frame_pattern.h"
#include "preview/preview_render.h"

namespace {

using mcf::FrameRange;

// A dash is both the sign and the separator here, so the accepted texts mix the two: in "-5--3"
// the first dash is a sign, the second separates the ends and the third is a sign again. A lone
// number is a range of one frame, so "7" gives 7 for both ends.
TEST(FrameRangeParse, AcceptsSignedEndsAndRefusesTheRest)
{
    const struct {
        const char* text;
        bool ok;
        std::int32_t first;
        std::int32_t last;
    } cases[] = {
        {"1-24", true, 1, 24},
        {"-3-5", true, -3, 5},
        {"-5--3", true, -5, -3},
        {"7", true, 7, 7},
        {"-7", true, -7, -7},
        {"0-0", true, 0, 0},
        {"-2147483648-2147483647", true, INT32_MIN, INT32_MAX},
        {"5-3", false, 0, 0},  // reversed
        {"1-", false, 0, 0},
        {"-", false, 0, 0},
        {"", false, 0, 0},
        {"1-2-3", false, 0, 0},
        {"1..5", false, 0, 0},
        {"a-b", false, 0, 0},
        {"1-2147483648", false, 0, 0},  // beyond int32
        {"99999999999-1", false, 0, 0},
        {" 1-2", false, 0, 0},
    };
    for (const auto& c : cases) {
        FrameRange range;
        EXPECT_EQ(mcf::parseFrameRange(c.text, range), c.ok) << c.text;
        // The ends are compared for accepted texts only. In the refused rows the two zeros are
        // fillers and promise nothing about what the range holds after a failed parse.
        if (c.ok) {
            EXPECT_EQ(range.first, c.first) << c.text;
            EXPECT_EQ(range.last, c.last) << c.text;
        }
    }
    FrameRange whole;
    ASSERT_TRUE(mcf::parseFrameRange("-2147483648-2147483647", whole));
    // 2147483647 - (-2147483648) + 1 is 4294967296, or 2^32, which a 32-bit count would wrap to 0.
    EXPECT_EQ(whole.count(), std::int64_t{1} << 32);  // counted in 64 bits
}

TEST(ArgumentParse, ValuesMayStartWithADashAndMistakesAreNamed)
{
    // Each spec gives the long name, the short letter (0 where there is none) and whether the
    // option takes a value.
    const std::vector<mcf::OptionSpec> options = {{"frames", 0, true}, {"output", 'o', true}, {"json", 0, false}};
    mcf::Arguments args;
    std::string error;
    // "-3-5" is taken as the value of --frames although it starts with a dash, and after the bare
    // "--" the word "-x" is a positional. Without that "--" it is refused as an unknown option, as
    // the table below shows.
    ASSERT_TRUE(
        mcf::parseArguments({"in", "--frames", "-3-5", "-o", "out", "--json", "--", "-x"}, options, args, error))
        << error;
    EXPECT_EQ(*args.value("frames"), "-3-5");
    EXPECT_EQ(*args.value("output"), "out");
    EXPECT_TRUE(args.has("json"));
    EXPECT_EQ(args.positionals(), (std::vector<std::string>{"in", "-x"}));

    // The same Arguments object is parsed into again, so --output from the first call must not
    // make this one count as given twice. The value is split off at the first '=', which leaves
    // "a=b" whole, and --help is accepted without being among the specs.
    ASSERT_TRUE(mcf::parseArguments({"--output=a=b", "--help"}, options, args, error));
    EXPECT_EQ(*args.value("output"), "a=b");
    EXPECT_TRUE(args.helpRequested());

    // The short and the long spelling count as one option: "-o a --output b" is a repeat, and the
    // message names the long form.
    const struct {
        std::vector<std::string> words;
        const char* reason;
    } refused[] = {
        {{"--nope"}, "unknown option --nope"},    {{"-x"}, "unknown option -x"},
        {{"--frames"}, "--frames needs a value"}, {{"-o", "a", "--output", "b"}, "--output given twice"},
        {{"--json=1"}, "--json takes no value"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(mcf::parseArguments(c.words, options, args, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(FramePatternExpand, HashRunsAndPrintfFormsPadLikePrintf)
{
    // The width is a minimum and the sign counts towards it: with four places, 12345 keeps its
    // five digits and -3 becomes "-003". "%%" stands for one percent sign, while a percent that
    // begins no placeholder, as in "a%b", stays as it is.
    const struct {
        const char* pattern;
        std::int32_t frame;
        const char* expanded;
    } cases[] = {
        {"seq/ripple.####.obj", 7, "seq/ripple.0007.obj"},
        {"seq/ripple.####.obj", 12345, "seq/ripple.12345.obj"},
        {"seq/ripple.####.obj", -3, "seq/ripple.-003.obj"},
        {"r.#.obj", 42, "r.42.obj"},
        {"seq/ripple.%04d.obj", 7, "seq/ripple.0007.obj"},
        {"seq/ripple.%d.obj", -12, "seq/ripple.-12.obj"},
        {"100%%/f%03d.obj", 5, "100%/f005.obj"},
        {"a%b/f.%02d", 3, "a%b/f.03"},
    };
    for (const auto& c : cases) {
        mcf::FramePattern pattern;
        std::string error;
        ASSERT_TRUE(mcf::FramePattern::parse(c.pattern, pattern, error)) << c.pattern << ": " << error;
        EXPECT_EQ(pattern.expand(c.frame), c.expanded) << c.pattern;
    }
    // A pattern needs exactly one placeholder: the first and the last of these have none, and the
    // two in the middle have two each.
    for (const char* bad : {"plain.obj", "a.##.%04d.obj", "a.#.b.#.obj", "100%.obj"}) {
        mcf::FramePattern pattern;
        std::string error;
        EXPECT_FALSE(mcf::FramePattern::parse(bad, pattern, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(SpreadFrames, KeepsBothEndsAndNeverRepeats)
{
    // The step is 23 / 7, about 3.29, and each position is rounded to the nearest frame: 1, 4.29,
    // 7.57, 10.86 and so on give 1, 4, 8, 11.
    EXPECT_EQ(mcf::spreadFrames(1, 24, 8), (std::vector<std::int32_t>{1, 4, 8, 11, 14, 17, 21, 24}));
    EXPECT_EQ(mcf::spreadFrames(1, 3, 8), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(mcf::spreadFrames(-5, 5, 3), (std::vector<std::int32_t>{-5, 0, 5}));
    EXPECT_EQ(mcf::spreadFrames(9, 9, 4), (std::vector<std::int32_t>{9}));
    // The distance between these ends is 2^32 - 1, so the spacing has to be worked out in more
    // than 32 bits.
    const auto wide = mcf::spreadFrames(INT32_MIN, INT32_MAX, 2);
    EXPECT_EQ(wide, (std::vector<std::int32_t>{INT32_MIN, INT32_MAX}));
}

TEST(RunOverFrames, RunsEveryFrameOnceAndSortsTheFailures)
{
    const FrameRange range{-50, 149};
    // One counter per frame, indexed by its distance from the first: -50 uses slot 0 and 149 slot
    // 199. They are atomic so that the counts stay right when calls for different frames overlap.
    std::vector<std::atomic<int>> runs(200);
    const auto failures = mcf::runOverFrames(
        range,
        [&](std::int32_t frame, mcf::FrameFailure& failure) {
            runs[static_cast<std::size_t>(frame - range.first)].fetch_add(1);
            if (frame % 40 != 0)
                return true;
            // The callback fills in the file and the message but not the frame number, which the
            // check below still expects in each failure.
            failure.file = "f" + std::to_string(frame);
            failure.message = "fails";
            return false;
        },
        8);
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].load(), 1) << "frame " << range.first + int(i);
    std::vector<std::int32_t> failed;
    for (const auto& failure : failures)
        failed.push_back(failure.frame);
    // The list is compared as it was returned, without sorting it here, so the order by frame must
    // come from runOverFrames itself.
    EXPECT_EQ(failed, (std::vector<std::int32_t>{-40, 0, 40, 80, 120}));
}

TEST(ProgressLine, CountsFailuresEstimatesLongRunsAndEndsWithTheTotals)
{
    const std::string empty(40, ' ');
    const struct {
        // Failed frames are included in done: 300 done with 3 failed ends as "297 done, 3 failed".
        std::int64_t done, failed, total;
        double elapsed;
        std::string expected;
    } cases[] = {
        {0, 0, 300, 0.0, "[" + empty + "] 0/300"},
        {150, 0, 300, 1.0, "[" + std::string(20, '#') + std::string(20, ' ') + "] 150/300"},
        {150, 3, 300, 1.9, "[" + std::string(20, '#') + std::string(20, ' ') + "] 150/300, 3 failed"},
        // Two seconds in, half done: as long again.
        {150, 3, 300, 6.0, "[" + std::string(20, '#') + std::string(20, ' ') + "] 150/300, 3 failed, about 0:06 left"},
        {1, 0, 4000, 2.0, "[" + empty + "] 1/4000, about 2:13:18 left"},
        {300, 3, 300, 12.34, "[" + std::string(40, '#') + "] 300 frames: 297 done, 3 failed, 12.3 s"},
        {5, 5, 5, 0.2, "[" + std::string(40, '#') + "] 5 frames: 0 done, 5 failed, 0.2 s"},
    };
    // The time left is elapsed * (total - done) / done: 2.0 s for 1 of 4000 frames leaves 7998 s,
    // shown as 2:13:18. The rows at 1.9 s and 2.0 s bracket the point from which an estimate
    // appears. The bar has 40 places, so 150 of 300 fills 20 and 1 of 4000 fills none.
    for (const auto& c : cases) {
        EXPECT_EQ(mcf::progressLine(c.done, c.failed, c.total, c.elapsed), c.expected);
    }
}

}  // namespace
