// File-name patterns with one frame-number placeholder, for sequences of
// files that other programs write: a run of '#' ("ripple.####.obj", padded
// with zeros to the run's length) or a printf-style "%d" / "%0Nd"
// ("ripple.%04d.obj"). "%%" stands for a literal '%'; any other '%' is taken
// literally. Negative frames keep their sign inside the width, as printf
// does: frame -3 in "####" is "-003".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mcf {

class FramePattern {
public:
    // False with a reason when `text` has no placeholder or more than one.
    static bool parse(const std::string& text, FramePattern& pattern, std::string& error);
    static bool hasPlaceholder(const std::string& text);

    std::string expand(std::int32_t frame) const;

    // The frame whose expansion is exactly `name`, if any: "a.0012.obj" is
    // frame 12 of "a.####.obj", "a.12.obj" is none of its frames.
    bool frameOf(const std::string& name, std::int32_t& frame) const;

    // The frames whose files exist (regular files, or links to them),
    // ascending. False with a reason when the folder cannot be listed or the
    // placeholder lies in a folder's name.
    bool framesOnDisk(std::vector<std::int32_t>& frames, std::string& error) const;

private:
    std::string before_;
    std::string after_;
    int width_ = 0;  // 0: no padding
};

}  // namespace mcf
