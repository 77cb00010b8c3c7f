/*
 * Turns the command-line options shared by sequence runs into checked values and exit codes. The
 * readers report a bad value through reportUsage themselves, so a caller has only to pass on a
 * code other than kExitOk.
 */
#include "sequence_options.h"

#include "diagnostics.h"

namespace mcf {

int readFrameRange(const char* subcommand, const Arguments& args, bool required, FrameRange& range, bool& given) {
    const std::string* text = args.value("frames");
    given = text != nullptr;
    // `given` is already set here, so it is true even for a malformed value.
    if (!given) return required ? reportUsage(subcommand, "--frames A-B is required") : kExitOk;
    if (!parseFrameRange(*text, range)) {
        return reportUsage(subcommand, "--frames expects A-B with A <= B (either may be negative, as in -3-5), not '" +
                                           *text + "'");
    }
    return kExitOk;
}

int readJobCount(const char* subcommand, const Arguments& args, unsigned& threads) {
    // An explicit 0 is refused below, so 0 together with kExitOk can only mean that --jobs was
    // absent.
    threads = 0;
    const std::string* text = args.value("jobs");
    if (text == nullptr) return kExitOk;
    std::int32_t count = 0;
    if (!parseInt32(*text, count) || count < 1 || count > 1024) {
        return reportUsage(subcommand, "--jobs expects a number from 1 to 1024, not '" + *text + "'");
    }
    threads = static_cast<unsigned>(count);
    return kExitOk;
}

int reportFrameFailures(const std::vector<FrameFailure>& failures) {
    for (const FrameFailure& failure : failures) reportFailure(failure.file, failure.message);
    return failures.empty() ? kExitOk : kExitFailed;
}

}  // namespace mcf
