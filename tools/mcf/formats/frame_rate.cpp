/*
 * Reads --fps strictly, refusing whatever is not wholly a number in range; a refused value leaves
 * the default in `fps`.
 */
#include "formats/frame_rate.h"

#include <charconv>
#include <cmath>

#include "cli/diagnostics.h"

namespace mcf {

int readFrameRate(const char* subcommand, const Arguments& args, double& fps)
{
    fps = kDefaultFramesPerSecond;
    const std::string* text = args.value("fps");
    if (text == nullptr)
        return kExitOk;
    double value = 0.0;
    const char* end = text->data() + text->size();
    const auto parsed = std::from_chars(text->data(), end, value);
    // from_chars stops at the first character it cannot use, so the end test refuses "24fps". It
    // also accepts "inf" and "nan", hence isfinite.
    if (text->empty() || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(value) || !(value > 0.0) ||
        value > 100000.0) {
        return reportUsage(subcommand, "--fps expects frames per second above 0 and at most 100000 (24, 29.97), not '" +
                                           *text + "'");
    }
    fps = value;
    return kExitOk;
}

}  // namespace mcf
