/*
 * Checks the frame numbers of a capture, builds the record for one part of its range and writes
 * it. The record either starts without frames or is made from the frames found on disk, then gets
 * its tool and version, and is named and written. The summary is filled only after the write
 * succeeded.
 */
#include <string>
#include <vector>

#include "meshcache/meshcache_c.h"
#include "meshcache/sequence_record.h"
#include "text.h"

extern "C" mc_record_outcome mc_write_capture_record(const mc_record_request* request, mc_record_summary* summary,
                                                     char** path, char** why, char** notes)
{
    try {
        // Checked before the grid is built, because the count and the part below are both taken
        // from it.
        if (request->range_first > request->range_last || request->step < 1) {
            meshcache_c::giveText(why, "expects first <= last and a step of at least 1");
            return MC_RECORD_BAD_RANGE;
        }
        const meshcache::FrameGrid whole{request->range_first, request->range_last, request->step};
        // The limit applies to the whole range, however small the part is.
        if (whole.count() > meshcache::kLargestRecordedRange) {
            meshcache_c::giveText(why, "names more frames than a record holds");
            return MC_RECORD_BAD_RANGE;
        }
        if (request->part_first > request->part_last || request->part_first < whole.first ||
            request->part_last > whole.last) {
            meshcache_c::giveText(why, "expects a part first <= last inside the range");
            return MC_RECORD_BAD_RANGE;
        }
        meshcache::FrameGrid part;
        // A part inside the range can still hold no frame: range 1..10 on step 5 has the frames 1
        // and 6, so the part 2..5 is turned down here.
        if (!meshcache::gridPart(whole, request->part_first, request->part_last, part)) {
            meshcache_c::giveText(why, "expects a part that holds a frame of the range on its step");
            return MC_RECORD_BAD_RANGE;
        }
        meshcache::SequenceRecord record;
        std::vector<std::string> unreadable;
        if (request->begin) {
            record.range = whole;
            record.part = part;
            record.written = meshcache::recordTimeNow();
        } else {
            record = meshcache::recordFramesOnDisk(request->prefix, whole, part, unreadable);
        }
        // Set after the branch, since recordFramesOnDisk replaces the whole record.
        record.tool = request->tool;
        record.version = request->version;
        std::string lines;
        for (const std::string& line : unreadable)
            lines += line + "\n";
        // Handed out before the write, as is the path below, so the caller may have both to free
        // even when the outcome is a failure.
        if (notes != nullptr)
            *notes = lines.empty() ? nullptr : meshcache_c::copyText(lines);

        const std::string name = meshcache::recordFileName(request->prefix, record);
        meshcache_c::giveText(path, name);
        const meshcache::FileWriteStatus written = meshcache::writeSequenceRecord(request->prefix, record);
        if (!written) {
            meshcache_c::giveText(why, meshcache::describe(written));
            return MC_RECORD_NOT_WRITTEN;
        }
        if (summary != nullptr) {
            summary->sealed = record.sealed ? 1 : 0;
            summary->frames_listed = static_cast<std::int64_t>(record.frames.size());
            // Counts the part, not the whole range: for a part 1..10 on step 1 with 8 frames
            // listed, the summary says 8 of 10.
            summary->frames_meant = part.count();
        }
        return MC_RECORD_WRITTEN;
    } catch (...) {
        meshcache_c::giveText(why, "out of memory");
        return MC_RECORD_NOT_WRITTEN;
    }
}
