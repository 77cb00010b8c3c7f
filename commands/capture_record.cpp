#include "capture_record.h"

#include <stdint.h>

#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>

#include "meshcache/meshcache_c.h"

namespace capture_record {

const char* const kRecordFlag = "-r";
const char* const kRecordFlagLong = "-record";
const char* const kChunkFlag = "-c";
const char* const kChunkFlagLong = "-chunk";
const char* const kBeginFlag = "-b";
const char* const kBeginFlagLong = "-begin";

namespace {

// Text the library handed out, released when this goes.
struct OwnedText {
    char* text = nullptr;
    ~OwnedText() { mc_text_free(text); }
    MString str() const { return text != nullptr ? MString(text) : MString(); }
};

// Each line of `lines` ("a\nb\n") as a warning of its own.
void warnEachLine(const char* lines)
{
    if (lines == nullptr)
        return;
    const char* start = lines;
    for (const char* at = lines;; ++at) {
        if (*at == '\n' || *at == '\0') {
            if (at > start)
                MGlobal::displayWarning(MString(start, static_cast<int>(at - start)));
            if (*at == '\0')
                return;
            start = at + 1;
        }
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
    int from = first;
    int to = last;
    if (args.isFlagSet(kChunkFlag)) {
        args.getFlagArgument(kChunkFlag, 0, from);
        args.getFlagArgument(kChunkFlag, 1, to);
    }
    const bool begin = args.isFlagSet(kBeginFlag);
    const mc_record_request request{prefix.asChar(), first, last, step, from, to, begin ? 1 : 0, "morlak"};
    mc_record_summary summary{};
    OwnedText path;
    OwnedText why;
    OwnedText notes;
    const mc_record_outcome outcome = mc_write_capture_record(&request, &summary, &path.text, &why.text, &notes.text);
    if (outcome == MC_RECORD_BAD_RANGE) {
        MGlobal::displayError(MString("morlak: -record ") + why.str());
        return MStatus::kFailure;
    }
    warnEachLine(notes.text);
    if (outcome != MC_RECORD_WRITTEN) {
        MGlobal::displayError(MString("Failed to write file ") + path.str());
        MGlobal::displayWarning(path.str() + ": " + why.str());
        return MStatus::kFailure;
    }
    MString state;
    if (begin) {
        state = "begun";
    } else {
        // At most kLargestRecordedRange frames: the counts fit an int.
        state = summary.sealed ? "sealed, " : "not sealed, ";
        state += static_cast<int>(summary.frames_listed);
        state += " of ";
        state += static_cast<int>(summary.frames_meant);
        state += " frames";
    }
    MGlobal::displayInfo(MString("morlak records ") + path.str() + ": " + state);
    MPxCommand::setResult(path.str());
    return MStatus::kSuccess;
}

}  // namespace capture_record
