/*
 * Reads the table of frame rule cases into typed lists. Each line has its comment cut off and is
 * split at white space, and its first word picks the reader that turns the other fields into a
 * case. The readers return false for a malformed field and leave reporting to frameRuleCases,
 * which knows the line number. A bad line is a test failure but does not stop the reading, so one
 * run shows all of them.
 */
#include "testsupport/frame_rule_cases.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "testsupport/file_contents.h"

namespace testsupport {
namespace {

bool readInt(const std::string& text, std::int64_t& value)
{
    // strtoll takes an empty text for 0 without an error, so it has to be refused here.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number look bad. The check of end refuses text left over, as in 12x.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    value = parsed;
    return errno == 0 && *end == '\0';
}

bool readFrame(const std::string& text, std::int32_t& frame)
{
    std::int64_t value = 0;
    if (!readInt(text, value) || value < INT32_MIN || value > INT32_MAX)
        return false;
    frame = static_cast<std::int32_t>(value);
    return true;
}

bool readFrames(const std::string& text, std::vector<std::int32_t>& frames)
{
    // A dash is how the table writes an empty list, and it leaves frames empty. An empty item, as
    // in 1,,5, is refused by readFrame.
    if (text == "-")
        return true;
    std::istringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        std::int32_t frame = 0;
        if (!readFrame(item, frame))
            return false;
        frames.push_back(frame);
    }
    return !frames.empty();
}

bool readStored(const std::vector<std::string>& fields, StoredStepCase& c)
{
    if (fields.size() != 4 || (fields[3] != "short" && fields[3] != "-"))
        return false;
    c.endsShort = fields[3] == "short";
    return readFrames(fields[1], c.frames) && readInt(fields[2], c.step);
}

bool readSample(const std::vector<std::string>& fields, SampleCase& c)
{
    if (fields.size() != 8 || !readFrame(fields[1], c.frame) || !readFrame(fields[2], c.minFrame) ||
        !readFrame(fields[3], c.maxFrame) || !readFrame(fields[4], c.frameStep) || !readFrame(fields[5], c.sampleFrame))
        return false;
    c.blends = fields[6] != "-";
    // The last two fields go together: without a next frame the weight must be a dash too.
    if (!c.blends)
        return fields[7] == "-";
    char* end = nullptr;
    c.weight = std::strtod(fields[7].c_str(), &end);
    return readFrame(fields[6], c.nextFrame) && !fields[7].empty() && *end == '\0';
}

bool readReads(const std::vector<std::string>& fields, ReadCase& c)
{
    if (fields.size() != 8 || !readFrame(fields[1], c.minFrame) || !readFrame(fields[2], c.maxFrame) ||
        !readFrame(fields[3], c.frameStep) || !readFrames(fields[4], c.onDisk) || !readInt(fields[5], c.read) ||
        !readInt(fields[6], c.missing))
        return false;
    c.anyMissing = fields[7] != "-";
    return !c.anyMissing || readFrame(fields[7], c.firstMissing);
}

}  // namespace

FrameRuleCases frameRuleCases()
{
    FrameRuleCases cases;
    std::istringstream table(readText(MESHCACHE_FRAME_RULE_CASES));
    std::string line;
    int number = 0;
    while (std::getline(table, line)) {
        ++number;
        // Without a # find gives npos, and substr then keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.empty())
            continue;
        bool read = false;
        if (fields[0] == "stored") {
            StoredStepCase c;
            c.line = line;
            read = readStored(fields, c);
            cases.stored.push_back(c);
        } else if (fields[0] == "sample") {
            SampleCase c;
            c.line = line;
            read = readSample(fields, c);
            cases.samples.push_back(c);
        } else if (fields[0] == "reads") {
            ReadCase c;
            c.line = line;
            read = readReads(fields, c);
            cases.reads.push_back(c);
        }
        // read is still false when the first word is none of the three kinds, so a misspelled kind
        // is reported as well.
        if (!read)
            ADD_FAILURE() << MESHCACHE_FRAME_RULE_CASES << ":" << number << ": cannot read \"" << line << "\"";
    }
    if (cases.stored.empty() || cases.samples.empty() || cases.reads.empty())
        ADD_FAILURE() << MESHCACHE_FRAME_RULE_CASES << ": it lacks cases of some kind";
    return cases;
}

}  // namespace testsupport
