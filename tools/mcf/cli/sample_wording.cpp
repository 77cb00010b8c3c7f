/*
 * Turns the outcome of reading two neighbouring cache samples into message text. Both functions
 * only build strings and print nothing, and the warning for the second sample reuses the wording
 * for a failed read.
 */
#include "cli/sample_wording.h"

#include "cli/diagnostics.h"

namespace mcf {

std::string whySampleNotRead(const meshcache::SampleResult& sample)
{
    if (sample.state == meshcache::SampleState::NotOpened) {
        if (sample.open.error == meshcache::FileOpenError::NotRegularFile)
            return "cannot open: not a regular file";
        return "cannot open: " + systemErrorText(sample.open.systemError);
    }
    return meshcache::describe(sample.status);
}

std::string nextSampleWarning(const meshcache::PlaybackResult& played, std::size_t firstPoints, std::size_t nextPoints)
{
    // An empty result also covers a first sample that failed, so it does not mean that playback
    // succeeded.
    if (!played.sample.useNext || !played.first.read())
        return std::string();
    if (!played.next.read())
        return whySampleNotRead(played.next) + ": the first sample stands unblended";
    if (nextPoints != firstPoints) {
        return "holds " + std::to_string(nextPoints) + " points, the first sample " + std::to_string(firstPoints) +
               ": only the points both hold blend";
    }
    return std::string();
}

}  // namespace mcf
