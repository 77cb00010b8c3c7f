/*
 * Tracks which frames of a part are held, with their size and hash, and turns that into a sequence
 * record on disk. frames_ and filled_ run in parallel, one slot per index of part_;
 * keepSoundFrames and written fill slots, and record collects the filled ones. The order is
 * keepSoundFrames if wanted, begin, written for each new frame, then finish. record reads the
 * slots without a lock, so begin and finish must not overlap with calls to written.
 */
#include "sequences/sequence_seal.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "meshcache/file_names.h"
#include "meshcache/frame_check.h"

namespace mcf {

SequenceSealer::SequenceSealer(std::string prefix, const meshcache::FrameGrid& whole, const meshcache::FrameGrid& part,
                               std::string tool)
    : prefix_(std::move(prefix)), whole_(whole), part_(part), tool_(std::move(tool)),
      frames_(static_cast<std::size_t>(part.count())), filled_(static_cast<std::size_t>(part.count()), 0)
{}

std::int64_t SequenceSealer::keepSoundFrames()
{
    const std::vector<meshcache::RecordFile> records = meshcache::readSequenceRecords(prefix_);
    std::int64_t keptFrames = 0;
    for (std::int64_t i = 0; i < part_.count(); ++i) {
        const std::int32_t frame = part_.at(i);
        const std::string name = meshcache::frameFileName(prefix_, frame);
        std::error_code error;
        if (!std::filesystem::is_regular_file(name, error))
            continue;
        meshcache::RecordedFrame now;
        std::string reason;
        if (!meshcache::hashFrameFile(name, now, reason))
            continue;
        const meshcache::RecordedFrame* recorded = meshcache::recordedFrame(records, frame);
        // A recorded frame is judged by size and hash alone: on a mismatch it is written again,
        // even if it would pass validation.
        if (recorded != nullptr) {
            if (recorded->size != now.size || recorded->hash != now.hash)
                continue;
        } else {
            meshcache::TopologyReference reference;
            if (!meshcache::checkFrameFile(name, reference, false).passes(false))
                continue;
        }
        now.frame = frame;
        frames_[static_cast<std::size_t>(i)] = now;
        filled_[static_cast<std::size_t>(i)] = 1;
        ++keptFrames;
    }
    return keptFrames;
}

meshcache::SequenceRecord SequenceSealer::record(bool sealed) const
{
    meshcache::SequenceRecord out;
    out.range = whole_;
    out.part = part_;
    out.sealed = sealed;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        if (filled_[i])
            out.frames.push_back(frames_[i]);
    }
    out.tool = tool_;
    out.version = MCF_VERSION;
    out.written = meshcache::recordTimeNow();
    return out;
}

std::string SequenceSealer::recordPath() const
{
    return meshcache::recordFileName(prefix_, record(false));
}

bool SequenceSealer::begin(std::string& error)
{
    const meshcache::FileWriteStatus status = meshcache::writeSequenceRecord(prefix_, record(false));
    if (!status)
        error = meshcache::describe(status);
    return status.ok();
}

bool SequenceSealer::written(std::int64_t index, std::string& error)
{
    const std::size_t slot = static_cast<std::size_t>(index);
    meshcache::RecordedFrame frame;
    // The result goes into a local first, so a failed hash leaves the slot as it was, and an empty
    // slot keeps finish from sealing.
    if (!meshcache::hashFrameFile(meshcache::frameFileName(prefix_, part_.at(index)), frame, error))
        return false;
    frame.frame = part_.at(index);
    frames_[slot] = frame;
    filled_[slot] = 1;
    return true;
}

bool SequenceSealer::finish(bool& sealed, std::string& error)
{
    // One empty slot is enough to leave the record unsealed: a part of four frames with one failed
    // lists three and gives sealed = false.
    sealed = true;
    for (const char held : filled_)
        sealed = sealed && held != 0;
    const meshcache::SequenceRecord out = record(sealed);
    const meshcache::FileWriteStatus status = meshcache::writeSequenceRecord(prefix_, out);
    if (!status) {
        error = meshcache::describe(status);
        return false;
    }
    // Removal comes after the new record is written, so a failed write loses no older record. A
    // sealed chunk, say 1 to 50 of 1 to 100, removes nothing.
    if (sealed && part_.first == whole_.first && part_.last == whole_.last)
        meshcache::removeCoveredRecords(prefix_, whole_, meshcache::recordFileName(prefix_, out));
    return true;
}

}  // namespace mcf
