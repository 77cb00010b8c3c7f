// Which stored frames a requested frame reads, and the blend between them.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "meshcache/sampling.h"
#include "testsupport/frame_rule_cases.h"

namespace {

using meshcache::CachePoint;
using meshcache::chooseFrames;
using meshcache::FrameSample;

TEST(ChooseFrames, FollowsTheSharedTable)
{
    for (const testsupport::SampleCase& c : testsupport::frameRuleCases().samples) {
        SCOPED_TRACE(c.line);
        const FrameSample s = chooseFrames(c.frame, c.minFrame, c.maxFrame, c.frameStep);
        EXPECT_EQ(s.sampleFrame, c.sampleFrame);
        EXPECT_EQ(s.useNext, c.blends);
        // Without a blend the second frame and the weight mean nothing, so they are left
        // unchecked.
        if (c.blends) {
            EXPECT_EQ(s.nextFrame, c.nextFrame);
            EXPECT_EQ(s.weight, c.weight);
        }
    }
}

TEST(ReadsStoredFrame, FollowsTheSharedTable)
{
    for (const testsupport::ReadCase& c : testsupport::frameRuleCases().reads) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(meshcache::storedFramesRead(c.minFrame, c.maxFrame, c.frameStep), c.read);
        std::int64_t missing = 0;
        std::int64_t firstMissing = 0;
        // The counter has 64 bits, so stepping past a range that ends at the largest 32-bit frame
        // doesn't wrap and the loop ends.
        for (std::int64_t frame = c.minFrame; frame <= c.maxFrame; ++frame) {
            const bool onDisk = std::find(c.onDisk.begin(), c.onDisk.end(), frame) != c.onDisk.end();
            // The increment comes last in the condition, so it runs only for a frame that is read
            // and not on disk. It yields 0 the first time, and as frames ascend, that one is the
            // lowest.
            if (meshcache::readsStoredFrame(frame, c.minFrame, c.maxFrame, c.frameStep) && !onDisk && missing++ == 0)
                firstMissing = frame;
        }
        EXPECT_EQ(missing, c.missing);
        if (c.anyMissing) {
            EXPECT_EQ(firstMissing, c.firstMissing);
        }
    }
}

// The rule restated with division instead of remainders, in 64 bits.
FrameSample reference(std::int64_t frame, std::int64_t minFrame, std::int64_t maxFrame, std::int64_t step)
{
    // The maximum is applied last, so it wins when the range is reversed: frame 0 with minimum 7
    // and maximum -1 becomes 7, then -1.
    std::int64_t s = frame < minFrame ? minFrame : frame;
    s = s > maxFrame ? maxFrame : s;
    FrameSample out;
    if (step <= 1) {
        out.sampleFrame = static_cast<std::int32_t>(s);
        return out;
    }
    // Rounds to the grid that starts at minFrame: frame 7 with minimum 1 and step 5 gives 1 + 6 /
    // 5 * 5 = 6. Division truncates toward zero, so in a reversed range it rounds up toward
    // minFrame instead.
    s = minFrame + (s - minFrame) / step * step;
    const std::int64_t next = s + step > maxFrame ? maxFrame : s + step;
    // The offset uses the frame as requested, not the clamped one. Frame -1 with minimum 1 and
    // step 5 has offset -2 and so weight -0.4, which extends the motion backwards from the first
    // pair. Past the end of a range that ends on the grid, both samples are the last frame, and
    // the weight has no effect.
    const std::int64_t offset = frame - minFrame - (frame - minFrame) / step * step;
    out.sampleFrame = static_cast<std::int32_t>(s);
    out.useNext = true;
    out.nextFrame = static_cast<std::int32_t>(next);
    out.weight = static_cast<double>(offset) / static_cast<double>(step);
    return out;
}

TEST(ChooseFrames, ExtremeInputsNeitherOverflowNorLeaveTheGrid)
{
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    // All combinations run, so minFrame also exceeds maxFrame. From lo to hi is 4294967295, too
    // wide for 32-bit differences, and a large step added near hi would overflow just as well.
    const std::int32_t frames[] = {lo, lo + 1, -7, -1, 0, 1, 7, hi - 1, hi};
    const std::int32_t steps[] = {lo, -1, 0, 1, 2, 3, 5, 1 << 30, hi - 1, hi};
    for (std::int32_t frame : frames) {
        for (std::int32_t minFrame : frames) {
            for (std::int32_t maxFrame : frames) {
                for (std::int32_t step : steps) {
                    const FrameSample got = chooseFrames(frame, minFrame, maxFrame, step);
                    const FrameSample want = reference(frame, minFrame, maxFrame, step);
                    ASSERT_EQ(got.sampleFrame, want.sampleFrame)
                        << frame << " " << minFrame << " " << maxFrame << " " << step;
                    ASSERT_EQ(got.useNext, want.useNext);
                    if (want.useNext) {
                        ASSERT_EQ(got.nextFrame, want.nextFrame)
                            << frame << " " << minFrame << " " << maxFrame << " " << step;
                        ASSERT_EQ(got.weight, want.weight)
                            << frame << " " << minFrame << " " << maxFrame << " " << step;
                        // The offset is a remainder by the step, smaller than the step in size and
                        // with the sign of frame - minFrame, so the weight stays strictly between
                        // -1 and 1.
                        ASSERT_GT(got.weight, -1.0);
                        ASSERT_LT(got.weight, 1.0);
                    }
                }
            }
        }
    }
}

// Exact-size heap arrays, so that a sanitizer sees any step past either end.
std::unique_ptr<CachePoint[]> pointsOf(std::size_t count, double base, double w)
{
    std::unique_ptr<CachePoint[]> points(new CachePoint[count]);
    for (std::size_t i = 0; i < count; ++i) {
        const double k = static_cast<double>(i);
        // Each coordinate depends on the index in its own way, so a swapped axis or a shifted
        // index shows up. Base 1 at index 2 gives (3, -3, 2).
        points[i] = CachePoint{base + k, base - 2 * k, base * k, w};
    }
    return points;
}

TEST(BlendPoints, DifferenceThenScaleThenAdd)
{
    // Values where (1 - w) p + w n and a fused multiply-add both round differently.
    CachePoint p[] = {{0.1, 0.3, 5.0, 1.0}};
    const CachePoint n[] = {{0.7, 0.001, 5.0, 9.0}};
    meshcache::blendPoints(p, 1, n, 1, 0.3);
    EXPECT_EQ(p[0].x, 0.28);
    // Blending works in place, so this call starts from 0.28; a weight of zero must return it bit
    // for bit.
    meshcache::blendPoints(p, 1, n, 1, 0.0);
    EXPECT_EQ(p[0].x, 0.28);

    CachePoint q[] = {{0.3, 0.3, 0.3, 1.0}};
    const CachePoint m[] = {{0.001, 0.001, 0.001, 1.0}};
    meshcache::blendPoints(q, 1, m, 1, 0.7);
    // 0.3 + 0.7 * (0.001 - 0.3) = 0.0907, compared exactly and not within a tolerance.
    EXPECT_EQ(q[0].x, 0.0907);
    EXPECT_EQ(q[0].w, 1.0);

    CachePoint r[] = {{1.0, 2.0, 3.0, 1.0}};
    const CachePoint s[] = {{2.0, 0.0, 3.0, 1.0}};
    meshcache::blendPoints(r, 1, s, 1, -0.5);  // away from the second sample
    EXPECT_EQ(r[0].x, 0.5);
    // 2 + -0.5 * (0 - 2) = 3: a negative weight moves the point away from its partner.
    EXPECT_EQ(r[0].y, 3.0);
    EXPECT_EQ(r[0].z, 3.0);
}

TEST(BlendPoints, MismatchedCountsStayInsideBothArrays)
{
    struct Case {
        std::size_t count;
        std::size_t nextCount;
    };
    // Covers either side being longer and either side being empty. The blend may touch only the
    // points that both arrays have.
    const Case cases[] = {{5, 5}, {5, 3}, {3, 5}, {4, 0}, {0, 4}, {1, 1000}};
    const double weight = 0.25;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " points, " << c.nextCount << " next points");
        std::unique_ptr<CachePoint[]> points = pointsOf(c.count, 1.0, 1.0);
        // A second copy of the input, since the blend overwrites the first.
        const std::unique_ptr<CachePoint[]> original = pointsOf(c.count, 1.0, 1.0);
        const std::unique_ptr<CachePoint[]> next = pointsOf(c.nextCount, 10.0, 7.0);
        meshcache::blendPoints(points.get(), c.count, next.get(), c.nextCount, weight);
        for (std::size_t i = 0; i < c.count; ++i) {
            const CachePoint& o = original[i];
            if (i < c.nextCount) {
                // At index 1, x goes from 2 toward 11: 2 + 0.25 * 9 = 4.25.
                EXPECT_EQ(points[i].x, o.x + weight * (next[i].x - o.x));
                EXPECT_EQ(points[i].y, o.y + weight * (next[i].y - o.y));
                EXPECT_EQ(points[i].z, o.z + weight * (next[i].z - o.z));
            } else {
                EXPECT_EQ(points[i].x, o.x);
                EXPECT_EQ(points[i].y, o.y);
                EXPECT_EQ(points[i].z, o.z);
            }
            // w is not blended: the partner's 7 would have made it 1 + 0.25 * 6 = 2.5.
            EXPECT_EQ(points[i].w, 1.0);
        }
    }
    meshcache::blendPoints(nullptr, 0, nullptr, 0, 0.5);  // nothing to blend, nothing touched
}

}  // namespace
