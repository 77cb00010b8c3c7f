// Sealing what a run writes into a cache prefix: the record goes out
// unsealed before the first frame (so a run that is killed leaves behind
// what it meant) and sealed after the last, listing each frame it holds.
// With --resume, the frames already there are kept where they match their
// record, or pass validation where no record lists them, and only the rest
// are written again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/sequence_record.h"

namespace mcf {

class SequenceSealer {
public:
    // `tool` names the writer in the record ("mcf from-obj").
    SequenceSealer(std::string prefix, const meshcache::FrameGrid& whole, const meshcache::FrameGrid& part,
                   std::string tool);

    const meshcache::FrameGrid& part() const { return part_; }

    // For --resume: keeps the frames on disk that match their record (or,
    // with none, pass validation). Returns how many were kept.
    std::int64_t keepSoundFrames();
    bool kept(std::int64_t index) const { return filled_[static_cast<std::size_t>(index)] != 0; }

    // Writes the record unsealed. False with the reason.
    bool begin(std::string& error);

    // After frame `index` of the part was written: hashes it for the record.
    // Safe to call from several threads for different frames.
    bool written(std::int64_t index, std::string& error);

    // Writes the record, sealed when every frame of the part is held; a
    // sealed whole range removes the older records of chunks it covers.
    // False with the reason; `sealed` tells what was written.
    bool finish(bool& sealed, std::string& error);

    std::string recordPath() const;

private:
    meshcache::SequenceRecord record(bool sealed) const;

    std::string prefix_;
    meshcache::FrameGrid whole_;
    meshcache::FrameGrid part_;
    std::string tool_;
    std::vector<meshcache::RecordedFrame> frames_;
    std::vector<char> filled_;  // one byte per frame, so threads never share one
};

}  // namespace mcf
