#include "capture_record.h"

#include <cstdint>
#include <vector>

#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MString.h>

#include "meshcache/sequence_record.h"

namespace capture_record {

const char* const kRecordFlag = "-r";
const char* const kRecordFlagLong = "-record";
const char* const kChunkFlag = "-c";
const char* const kChunkFlagLong = "-chunk";
const char* const kBeginFlag = "-b";
const char* const kBeginFlagLong = "-begin";

namespace {

MStatus refuse(const char* why)
{
    MGlobal::displayError(MString("morlak: ") + why);
    return MStatus::kFailure;
}

}  // namespace

MStatus writeCaptureRecord(const MArgDatabase& args, const std::string& prefix)
{
    int first = 0;
    int last = 0;
    int step = 0;
    args.getFlagArgument(kRecordFlag, 0, first);
    args.getFlagArgument(kRecordFlag, 1, last);
    args.getFlagArgument(kRecordFlag, 2, step);
    if (first > last || step < 1)
        return refuse("-record expects first <= last and a step of at least 1");
    const meshcache::FrameGrid whole{first, last, step};
    if (whole.count() > meshcache::kLargestRecordedRange)
        return refuse("-record names more frames than a record holds");
    meshcache::FrameGrid part = whole;
    if (args.isFlagSet(kChunkFlag)) {
        int from = 0;
        int to = 0;
        args.getFlagArgument(kChunkFlag, 0, from);
        args.getFlagArgument(kChunkFlag, 1, to);
        if (from > to || from < first || to > last)
            return refuse("-chunk expects first <= last inside the range of -record");
        if (!meshcache::gridPart(whole, from, to, part))
            return refuse("-chunk holds no frame of the range of -record on its step");
    }

    meshcache::SequenceRecord record;
    std::vector<std::string> unreadable;
    if (args.isFlagSet(kBeginFlag)) {
        record.range = whole;
        record.part = part;
        record.written = meshcache::recordTimeNow();
    } else {
        record = meshcache::recordFramesOnDisk(prefix, whole, part, unreadable);
    }
    record.tool = "morlak";
    record.version = MESHCACHE_VERSION;
    for (const std::string& problem : unreadable)
        MGlobal::displayWarning(problem.c_str());

    const std::string path = meshcache::recordFileName(prefix, record);
    const meshcache::FileWriteStatus written = meshcache::writeSequenceRecord(prefix, record);
    if (!written) {
        MGlobal::displayError(MString("Failed to write file ") + path.c_str());
        MGlobal::displayWarning((path + ": " + meshcache::describe(written)).c_str());
        return MStatus::kFailure;
    }
    if (record.sealed && part.first == whole.first && part.last == whole.last)
        meshcache::removeCoveredRecords(prefix, whole, path);
    const std::string state = args.isFlagSet(kBeginFlag)
                                  ? "begun"
                                  : (record.sealed ? "sealed" : "not sealed") + std::string(", ") +
                                        std::to_string(record.frames.size()) + " of " + std::to_string(part.count()) +
                                        " frames";
    MGlobal::displayInfo((std::string("morlak records ") + path + ": " + state).c_str());
    MPxCommand::setResult(path.c_str());
    return MStatus::kSuccess;
}

}  // namespace capture_record
