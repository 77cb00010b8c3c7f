// The retime plan against a calculation of its own: input time in doubles
// (every speed here is exact in binary), the outside modes written from
// their definitions, then floor and fraction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sequences/retime_plan.h"

namespace {

using mcf::Interpolation;
using mcf::OutsideMode;
using mcf::RetimePlan;
using mcf::RetimeRequest;
using mcf::RetimeStep;

// Maps the output frame to an input time t, folds t back into the input range if it lies outside,
// then splits it into a whole frame and a weight. A t exactly on either end counts as inside.
RetimeStep reference(const RetimeRequest& request, double speed, std::int32_t frame)
{
    const double a = request.input.first;
    const double b = request.input.last;
    // Output frame a + offset shows input frame a, and the distance from there is scaled by the
    // speed. For input 1..5 at half speed, frame 9 gives 1 + 8 * 0.5 = 5.
    double t = a + (double(frame) - a - request.offset) * speed;
    RetimeStep step;
    step.frame = frame;
    if (t < a || t > b) {
        switch (t < a ? request.before : request.after) {
            case OutsideMode::None:
                return step;
            case OutsideMode::Hold:
                t = std::clamp(t, a, b);
                break;
            case OutsideMode::Loop: {
                // Frames a..b repeat with period b - a + 1.
                const double period = b - a + 1;
                // fmod keeps the sign of its first operand, so times before a need one period
                // added. Input 1..4 at half speed, frame -12: t = -5.5, u = fmod(-6.5, 4) = -2.5,
                // which becomes 1.5 and gives t = 2.5.
                const double u = std::fmod(t - a, period);
                t = a + (u < 0 ? u + period : u);
                break;
            }
            case OutsideMode::Pingpong: {
                const double period = 2 * (b - a);
                // A single input frame makes the period 0, and fmod by 0 is not a number.
                if (period == 0) {
                    t = a;
                    break;
                }
                double u = std::fmod(t - a, period);
                if (u < 0)
                    u += period;
                // The second half of the period runs backwards without doubling the end frames.
                // For input 1..4, t = 5 gives u = 4 and 6 - 4 = 2, so frame 3 follows frame 4.
                t = a + (u <= b - a ? u : period - u);
                break;
            }
        }
    }
    step.written = true;
    // floor and not a plain cast, which would round negative times towards zero and leave a
    // negative fraction.
    step.first = static_cast<std::int32_t>(std::floor(t));
    const double fraction = t - std::floor(t);
    if (fraction == 0 || request.interpolation == Interpolation::Step)
        return step;
    step.blended = true;
    // A fraction past the last frame remains in Loop alone, since Hold clamps to whole ends and
    // Pingpong folds back inside. The blend then runs from the last frame to the first; with one
    // input frame both are the same.
    step.next = step.first == request.input.last ? request.input.first : step.first + 1;
    step.weight = fraction;
    return step;
}

TEST(RetimePlan, EveryFrameAsTheDefinitionsSayIt)
{
    const OutsideMode H = OutsideMode::Hold, L = OutsideMode::Loop, P = OutsideMode::Pingpong, N = OutsideMode::None;
    const struct {
        const char* what;
        std::int32_t a, b, offset;
        const char* speed;
        double speedValue;
        OutsideMode before, after;
        Interpolation interpolation;
        bool outputGiven;
        // Where no output is given, the range starts at a + offset and has floor((b - a) / speed)
        // further frames. Input 1..10 at double speed with offset 3 starts at 4 and gets
        // floor(4.5) = 4 more, ending at 8.
        std::int32_t c, d;  // given, or the default the plan must find
    } cases[] = {
        {"pre-roll renumbered", -10, 5, 10, "1", 1.0, H, H, Interpolation::Linear, false, 0, 15},
        {"half speed", 1, 5, 0, "0.5", 0.5, H, H, Interpolation::Linear, false, 1, 9},
        {"half speed, stepped", 1, 5, 0, "0.5", 0.5, H, H, Interpolation::Step, false, 1, 9},
        {"double speed", 1, 9, 0, "2", 2.0, H, H, Interpolation::Linear, false, 1, 5},
        {"double speed, odd span", 1, 10, 3, "2", 2.0, H, H, Interpolation::Linear, false, 4, 8},
        {"quarter speed, offset", 0, 3, -2, ".25", 0.25, H, H, Interpolation::Linear, false, -2, 10},
        {"hold / loop", 1, 4, 0, "0.5", 0.5, H, L, Interpolation::Linear, true, -6, 20},
        {"loop / pingpong", 1, 4, 0, "0.5", 0.5, L, P, Interpolation::Linear, true, -12, 20},
        {"pingpong / none", 1, 4, 0, "1.5", 1.5, P, N, Interpolation::Linear, true, -12, 12},
        {"none / hold", 1, 4, 0, "1", 1.0, N, H, Interpolation::Linear, true, -3, 8},
        {"loop both, stepped", -2, 1, 5, "0.5", 0.5, L, L, Interpolation::Step, true, -10, 20},
        {"one frame, default", 7, 7, 0, "0.5", 0.5, H, H, Interpolation::Linear, false, 7, 7},
        {"one frame, loop", 7, 7, 0, "0.5", 0.5, L, L, Interpolation::Linear, true, 0, 12},
        {"one frame, pingpong", 7, 7, 0, "0.5", 0.5, P, P, Interpolation::Linear, true, 0, 12},
        {"one frame, none / hold", 7, 7, 0, "1", 1.0, N, H, Interpolation::Linear, true, 0, 12},
    };
    for (const auto& c : cases) {
        RetimeRequest request;
        request.input = {c.a, c.b};
        request.offset = c.offset;
        ASSERT_TRUE(mcf::parseSpeed(c.speed, request.speed)) << c.what;
        request.before = c.before;
        request.after = c.after;
        request.interpolation = c.interpolation;
        request.outputGiven = c.outputGiven;
        if (c.outputGiven)
            request.output = {c.c, c.d};
        RetimePlan plan;
        std::string error;
        ASSERT_TRUE(RetimePlan::make(request, plan, error)) << c.what << ": " << error;
        EXPECT_EQ(plan.output().first, c.c) << c.what;
        EXPECT_EQ(plan.output().last, c.d) << c.what;
        for (std::int32_t f = plan.output().first; f <= plan.output().last; ++f) {
            const RetimeStep got = plan.step(f);
            const RetimeStep want = reference(request, c.speedValue, f);
            const std::string where = std::string(c.what) + ", frame " + std::to_string(f);
            EXPECT_EQ(got.frame, f) << where;
            // The remaining fields mean something only when both sides agree that the frame is
            // written, so a difference ends the test here.
            ASSERT_EQ(got.written, want.written) << where;
            if (!want.written)
                continue;
            EXPECT_EQ(got.first, want.first) << where;
            ASSERT_EQ(got.blended, want.blended) << where;
            if (!want.blended)
                continue;
            EXPECT_EQ(got.next, want.next) << where;
            EXPECT_EQ(got.weight, want.weight) << where;
        }
    }
}

// Accepted texts must come out in lowest terms: 1.125 is 1125/1000, reduced to 9/8, and 4/6
// becomes 2/3. Nine decimals are accepted and ten refused.
TEST(RetimePlan, SpeedsAreExactFractions)
{
    const struct {
        const char* text;
        bool ok;
        std::int64_t numerator, denominator;
    } cases[] = {
        {"2", true, 2, 1},           {"0.5", true, 1, 2},
        {".25", true, 1, 4},         {"1.125", true, 9, 8},
        {"0.1", true, 1, 10},        {"1/3", true, 1, 3},
        {"4/6", true, 2, 3},         {"0.000000001", true, 1, 1000000000},
        {"0", false, 0, 0},          {"0.0", false, 0, 0},
        {"-1", false, 0, 0},         {"1.", false, 0, 0},
        {".", false, 0, 0},          {"", false, 0, 0},
        {"1/0", false, 0, 0},        {"/2", false, 0, 0},
        {"1e3", false, 0, 0},        {"0.0000000001", false, 0, 0},
        {"1000000001", false, 0, 0}, {" 1", false, 0, 0},
    };
    for (const auto& c : cases) {
        mcf::Speed speed;
        EXPECT_EQ(mcf::parseSpeed(c.text, speed), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(speed.numerator, c.numerator) << c.text;
        EXPECT_EQ(speed.denominator, c.denominator) << c.text;
    }

    // 30 * 0.1 is 3.0000000000000004 in doubles; a stepped plan must still
    // take frame 3, and a speed of a third lands on whole frames every third.
    RetimeRequest request;
    request.input = {0, 10};
    request.interpolation = Interpolation::Step;
    ASSERT_TRUE(mcf::parseSpeed("0.1", request.speed));
    RetimePlan plan;
    std::string error;
    ASSERT_TRUE(RetimePlan::make(request, plan, error));
    EXPECT_EQ(plan.output().last, 100);
    // Integer division gives the frame expected: 29 is still in frame 2, while 30 and 70 land
    // exactly on 3 and 7.
    for (std::int32_t f : {29, 30, 70})
        EXPECT_EQ(plan.step(f).first, f / 10) << f;
    request.interpolation = Interpolation::Linear;
    ASSERT_TRUE(mcf::parseSpeed("1/3", request.speed));
    ASSERT_TRUE(RetimePlan::make(request, plan, error));
    EXPECT_EQ(plan.output().last, 30);
    EXPECT_FALSE(plan.step(9).blended);
    EXPECT_EQ(plan.step(9).first, 3);
    // Input time 10/3 leaves remainder 1 over 3. Subtracting 3 from 10/3 in doubles would give a
    // slightly different number, so this exact match needs the weight taken from the integer
    // remainder.
    EXPECT_EQ(plan.step(10).weight, 1.0 / 3.0);
}

TEST(RetimePlan, RangesBeyondTheFrameNumbersAreRefused)
{
    RetimeRequest request;
    request.input = {0, 2000000000};
    // At a speed of 1 the output would end at 3000000000, above the int32 limit of 2147483647.
    request.offset = 1000000000;
    RetimePlan plan;
    std::string error;
    EXPECT_FALSE(RetimePlan::make(request, plan, error));
    EXPECT_NE(error.find("--out-frames"), std::string::npos) << error;

    request.offset = 0;
    ASSERT_TRUE(mcf::parseSpeed("1000000000", request.speed));
    request.outputGiven = true;
    // The largest distance from the start, 2^31 frames, times a speed of 10^9 is about 2.1 *
    // 10^18, which still fits a signed 64-bit integer. Loop and Pingpong give every frame a
    // source, so both ends must be written.
    request.output = {INT32_MIN, INT32_MAX};
    request.after = OutsideMode::Loop;
    request.before = OutsideMode::Pingpong;
    // The widest output at the largest speed still computes exactly.
    ASSERT_TRUE(RetimePlan::make(request, plan, error)) << error;
    EXPECT_TRUE(plan.step(INT32_MAX).written);
    EXPECT_TRUE(plan.step(INT32_MIN).written);
}

}  // namespace
