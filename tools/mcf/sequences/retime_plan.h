// Which stored frames make each frame of a retimed sequence. The playback
// node's attributes are fixed (a range, a step), so offsets, speed changes
// and looping are done by writing a new sequence; this is its arithmetic,
// apart from any file.
//
// Output frame f samples the input time t = A + (f - A - offset) * speed.
// The speed is kept as an exact fraction, so a time that should land on a
// stored frame does (with speed 0.1, frame 30 is input 3, not 2.9999...),
// and a stepped plan never takes the frame before.
#pragma once

#include <cstdint>
#include <string>

#include "cli/args.h"

namespace mcf {

// What happens to times before the range (t < A) or after it (t > B).
enum class OutsideMode {
    Hold,      // t clamped to A..B
    Loop,      // A..B repeat: t wraps into [A, B + 1), B + 1 being A again
    Pingpong,  // A..B..A: t reflects at A and B, period 2(B - A)
    None,      // no output frame
};

enum class Interpolation {
    Linear,  // blend the two stored frames around t, as the node blends
    Step,    // the stored frame at or below t
};

// "hold", "loop", "pingpong", "none" / "linear", "step".
bool parseOutsideMode(const std::string& text, OutsideMode& mode);
bool parseInterpolation(const std::string& text, Interpolation& interpolation);

// A positive speed as numerator / denominator in lowest terms, each at most
// 10^9: "2", "0.5", ".25", "1.125", or a fraction "1/3".
struct Speed {
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;
};
bool parseSpeed(const std::string& text, Speed& speed);

struct RetimeRequest {
    FrameRange input;         // A..B, all stored
    std::int32_t offset = 0;  // N
    Speed speed;
    bool outputGiven = false;  // otherwise C = A + N, D = C + floor((B - A) / speed)
    FrameRange output;         // C..D
    OutsideMode before = OutsideMode::Hold;
    OutsideMode after = OutsideMode::Hold;
    Interpolation interpolation = Interpolation::Linear;
};

// How output frame `frame` is made.
struct RetimeStep {
    std::int32_t frame = 0;
    bool written = false;    // false when `none` drops it
    std::int32_t first = 0;  // the stored frame giving topology, UVs and points
    bool blended = false;    // points moved toward `next` by `weight`
    std::int32_t next = 0;
    double weight = 0.0;  // in (0, 1)
};

class RetimePlan {
public:
    // False with a reason when the default output range would leave int32.
    static bool make(const RetimeRequest& request, RetimePlan& plan, std::string& error);

    const FrameRange& output() const { return output_; }
    // For any frame of output(); computed on demand, as a range may be long.
    RetimeStep step(std::int32_t frame) const;

private:
    RetimeRequest request_;
    FrameRange output_;
};

}  // namespace mcf
