/*
 * Turns the record flags of a parsed command line into one request to the cache library and shows
 * its answer in the script editor. The library hands back up to three texts, the record's path, a
 * failure reason and notes, and each stays owned by a local holder until the function returns.
 * Notes become separate warnings, shown ahead of the final error or success line. The frame counts
 * are turned into text here too.
 */
#include "capture_record.h"

#include <stdint.h>

#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>

#include "meshcache/meshcache_c.h"

namespace capture_record {

// The header's extern declarations give these constants external linkage, which lets the command's
// syntax register the same spellings that are looked up below.
const char* const kRecordFlag = "-r";
const char* const kRecordFlagLong = "-record";
const char* const kChunkFlag = "-c";
const char* const kChunkFlagLong = "-chunk";
const char* const kBeginFlag = "-b";
const char* const kBeginFlagLong = "-begin";

namespace {

// Text the library handed out, released when this goes.
class OwnedText {
public:
    OwnedText() : text(0) {}
    ~OwnedText() { mc_text_free(text); }
    // A copy would hold the same pointer and free the text a second time.
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    MString str() const { return MString(text != 0 ? text : ""); }

    // Public so that its address can go straight into the library call. The destructor passes
    // whatever is here to mc_text_free, so only the library's text belongs in it.
    char* text;
};

// A count (never negative) in decimal, by subtraction: 64-bit division
// would need a helper of Microsoft's C runtime that the Windows plug-in does
// not have.
MString decimalOf(int64_t count)
{
    // Starts at the largest power of ten an int64_t can hold; its maximum is about 9.22 times
    // that, so even the first digit never passes 9.
    static const int64_t powers[] = {1000000000000000000LL,
                                     100000000000000000LL,
                                     10000000000000000LL,
                                     1000000000000000LL,
                                     100000000000000LL,
                                     10000000000000LL,
                                     1000000000000LL,
                                     100000000000LL,
                                     10000000000LL,
                                     1000000000LL,
                                     100000000LL,
                                     10000000LL,
                                     1000000LL,
                                     100000LL,
                                     10000LL,
                                     1000LL,
                                     100LL,
                                     10LL,
                                     1LL};
    // Nineteen digits and the terminator need 20.
    char digits[21];
    int used = 0;
    for (unsigned int i = 0; i < sizeof(powers) / sizeof(powers[0]); ++i) {
        char digit = '0';
        while (count >= powers[i]) {
            count -= powers[i];
            ++digit;
        }
        // Leading zeros are dropped, but the units digit is written even for 0. For 305, the
        // hundreds give '3', the tens keep their '0' because a digit is already there, and the
        // units give '5'.
        if (used > 0 || digit != '0' || powers[i] == 1) {
            digits[used++] = digit;
        }
    }
    digits[used] = '\0';
    return MString(digits);
}

// Each line of `lines` ('\n' after each) as a warning of its own.
void displayLines(const char* lines)
{
    for (const char* line = lines; line != 0 && *line != '\0';) {
        const char* end = line;
        while (*end != '\0' && *end != '\n') {
            ++end;
        }
        // The length is passed because the line ends at a newline, not at a terminator.
        MGlobal::displayWarning(MString(line, static_cast<int>(end - line)));
        line = *end == '\n' ? end + 1 : end;
    }
}

}  // namespace

MStatus writeCaptureRecord(const MArgDatabase& args, const MString& prefix)
{
    int first = 0;
    int last = 0;
    int step = 0;
    args.getFlagArgument(kRecordFlag, 0, first);
    args.getFlagArgument(kRecordFlag, 1, last);
    args.getFlagArgument(kRecordFlag, 2, step);
    // Without -chunk the part is the whole range.
    int from = first;
    int to = last;
    if (args.isFlagSet(kChunkFlag)) {
        args.getFlagArgument(kChunkFlag, 0, from);
        args.getFlagArgument(kChunkFlag, 1, to);
    }
    const bool begin = args.isFlagSet(kBeginFlag);
    // The request only borrows the prefix's characters, so prefix must stay unchanged until the
    // call returns.
    const mc_record_request request = {prefix.asChar(),  first, last, step, from, to, begin ? 1 : 0, "morlak",
                                       MESHCACHE_VERSION};
    mc_record_summary summary = {0, 0, 0};
    OwnedText path;
    OwnedText why;
    OwnedText notes;
    const mc_record_outcome outcome = mc_write_capture_record(&request, &summary, &path.text, &why.text, &notes.text);
    if (outcome == MC_RECORD_BAD_RANGE) {
        MGlobal::displayError(MString("morlak: -record ") + why.str());
        return MStatus::kFailure;
    }
    // Comes before the outcome is tested, so unreadable frames are named even when the record
    // could not be written.
    displayLines(notes.text);
    if (outcome != MC_RECORD_WRITTEN) {
        MGlobal::displayError(MString("Failed to write file ") + path.str());
        MGlobal::displayWarning(path.str() + ": " + why.str());
        return MStatus::kFailure;
    }
    MString state = "begun";
    if (!begin) {
        // Reads like "not sealed, 7 of 10 frames".
        state = MString(summary.sealed ? "sealed" : "not sealed") + ", " + decimalOf(summary.frames_listed) + " of " +
                decimalOf(summary.frames_meant) + " frames";
    }
    MGlobal::displayInfo(MString("morlak records ") + path.str() + ": " + state);
    MPxCommand::setResult(path.str());
    return MStatus::kSuccess;
}

}  // namespace capture_record
