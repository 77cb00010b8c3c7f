/*
 * Turns the outcome of one sample into a line of text, or into an empty string when there is
 * nothing to say. The sample's state is sorted out first; only a file that opened but was not read
 * goes on to the second switch, which words the reader's error.
 */
#include "sample_failure.h"

#include <cerrno>
#include <cstring>

namespace {

std::string sectionName(meshcache::CacheSection section)
{
    return meshcache::describe(section);
}

}  // namespace

std::string sampleFailureReason(const meshcache::SampleResult& sample)
{
    const std::string& name = sample.fileName;
    switch (sample.state) {
        case meshcache::SampleState::NotTried:
        case meshcache::SampleState::Read:
            return std::string();
        case meshcache::SampleState::NotOpened:
            if (sample.open.error == meshcache::FileOpenError::NotRegularFile) {
                return name + " is not a regular file";
            }
            // ENOENT is the plain missing file, and 0 means there is no system error to put into
            // words. Other codes, such as EACCES, go through strerror.
            if (sample.open.systemError == ENOENT || sample.open.systemError == 0) {
                return std::string();
            }
            return name + ": " + std::strerror(sample.open.systemError);
        case meshcache::SampleState::NotRead:
            break;
    }
    const meshcache::CacheStatus& status = sample.status;
    switch (status.error) {
        case meshcache::CacheError::Truncated:
            // The byte position comes from the open result, the section from the reader's status.
            return name + " is truncated at byte " + std::to_string(sample.open.bytes) + ", inside the " +
                   sectionName(status.section);
        case meshcache::CacheError::NegativeCount:
            return name + " has a negative count (" + sectionName(status.section) + ") in its header";
        case meshcache::CacheError::OutOfMemory:
        // A sink that refuses is reported as lack of memory, just like a failed allocation.
        case meshcache::CacheError::Refused:
            // The host arrays are sized all at once, before any section.
            if (status.section == meshcache::CacheSection::Header) {
                return name + ": out of memory";
            }
            return name + ": out of memory for its " + sectionName(status.section);
        case meshcache::CacheError::SizeOverflow:
            return name + ": its " + sectionName(status.section) + " are too large to be held in memory";
        // The remaining errors, a failed read for instance, take the library's own description of
        // the status.
        default:
            break;
    }
    return name + ": " + meshcache::describe(status);
}
