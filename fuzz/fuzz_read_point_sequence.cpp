// The point-sequence decoders (PC2, MDD) on raw bytes through a regular
// file, the first byte choosing the format: an accepted file's frames
// ascend, each once, its samples are backed by its size and all read, and
// nothing more is left; a refusal always says why.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_streams.h"
#include "meshcache/mdd.h"
#include "meshcache/pc2.h"

namespace {

using namespace meshcache_fuzz;

std::unique_ptr<meshcache::PointSequenceDecoder> decoderFor(std::uint8_t choice)
{
    if ((choice & 1) == 0)
        return meshcache::makePc2Decoder();
    meshcache::MddTiming timing;
    timing.fps = (choice & 2) != 0 ? 24.0 : 30.0;
    timing.startGiven = (choice & 4) != 0;
    timing.start = (choice & 8) != 0 ? -3 : 1;
    return meshcache::makeMddDecoder(timing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::unique_ptr<meshcache::PointSequenceDecoder> decoder = decoderFor(data[0]);
    std::FILE* in = regularFileStream(data + 1, size - 1);
    meshcache::PointSequenceContents contents;
    std::string error;
    if (!decoder->begin(in, size - 1, contents, error)) {
        std::fclose(in);
        if (error.empty())
            fail("refused without a reason");
        return 0;
    }
    // Every sample holds 12 bytes a point: nothing sized beyond the file.
    if (!contents.frames.empty() && contents.pointCount > (size - 1) / 12 / contents.frames.size())
        fail("accepted samples the file's size cannot hold");
    for (std::size_t i = 1; i < contents.frames.size(); ++i) {
        if (contents.frames[i] <= contents.frames[i - 1])
            fail("frames that do not ascend");
    }
    std::vector<meshcache::CachePoint> points;
    for (std::size_t i = 0; i < contents.frames.size(); ++i) {
        if (!decoder->sample(in, points, error))
            fail("an accepted file's sample did not read");
        if (points.size() != contents.pointCount)
            fail("a sample of another point count");
        for (const meshcache::CachePoint& point : points) {
            if (point.w != 1.0)
                fail("a point whose w is not 1");
        }
    }
    if (!decoder->end(in, error))
        fail("an accepted file did not end after its samples");
    if (decoder->sample(in, points, error))
        fail("a sample read past the last");
    std::fclose(in);
    return 0;
}
