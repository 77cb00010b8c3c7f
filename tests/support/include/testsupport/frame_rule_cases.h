// The table of frame rule cases in tests/cases/frame_rules.tsv, which the
// library, the menu script and the page are each held to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Frames on disk and the step they were stored at.
struct StoredStepCase {
    std::vector<std::int32_t> frames;  // ascending
    std::int64_t step = 1;
    bool endsShort = false;  // the last frame falls short of the grid
    std::string line;        // as written, for messages
};

// A frame the node is asked for and what it reads.
struct SampleCase {
    std::int32_t frame = 0, minFrame = 0, maxFrame = 0, frameStep = 0;
    std::int32_t sampleFrame = 0;
    bool blends = false;
    std::int32_t nextFrame = 0;  // when it blends
    double weight = 0.0;         // when it blends
    std::string line;
};

// The stored frames a range reads, and which of them are not on disk.
struct ReadCase {
    std::int32_t minFrame = 0, maxFrame = 0, frameStep = 0;
    std::vector<std::int32_t> onDisk;
    std::int64_t read = 0, missing = 0;
    bool anyMissing = false;
    std::int32_t firstMissing = 0;  // when anyMissing
    std::string line;
};

struct FrameRuleCases {
    std::vector<StoredStepCase> stored;
    std::vector<SampleCase> samples;
    std::vector<ReadCase> reads;
};

// The whole table; a test failure naming the line for any line it cannot
// read, and for a table without cases of either kind.
FrameRuleCases frameRuleCases();

}  // namespace testsupport
