#include "capture_record.h"

#include <cstdint>
#include <string>

#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MString.h>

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
    std::string str() const { return text != nullptr ? text : ""; }
};

}  // namespace

MStatus writeCaptureRecord(const MArgDatabase& args, const std::string& prefix)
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
    const mc_record_request request{prefix.c_str(),   first, last, step, from, to, begin ? 1 : 0, "morlak",
                                    MESHCACHE_VERSION};
    mc_record_summary summary{};
    OwnedText path;
    OwnedText why;
    OwnedText notes;
    const mc_record_outcome outcome = mc_write_capture_record(&request, &summary, &path.text, &why.text, &notes.text);
    if (outcome == MC_RECORD_BAD_RANGE) {
        MGlobal::displayError(("morlak: -record " + why.str()).c_str());
        return MStatus::kFailure;
    }
    const std::string unreadable = notes.str();
    for (std::size_t at = 0; at < unreadable.size();) {
        const std::size_t end = unreadable.find('\n', at);
        MGlobal::displayWarning(unreadable.substr(at, end - at).c_str());
        at = end == std::string::npos ? unreadable.size() : end + 1;
    }
    if (outcome != MC_RECORD_WRITTEN) {
        MGlobal::displayError(("Failed to write file " + path.str()).c_str());
        MGlobal::displayWarning((path.str() + ": " + why.str()).c_str());
        return MStatus::kFailure;
    }
    const std::string state = begin ? std::string("begun")
                                    : std::string(summary.sealed ? "sealed" : "not sealed") + ", " +
                                          std::to_string(summary.frames_listed) + " of " +
                                          std::to_string(summary.frames_meant) + " frames";
    MGlobal::displayInfo(("morlak records " + path.str() + ": " + state).c_str());
    MPxCommand::setResult(path.str().c_str());
    return MStatus::kSuccess;
}

}  // namespace capture_record
