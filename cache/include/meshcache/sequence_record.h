// The record of a sequence: a small JSON file beside its frames that says
// which frames were meant (a range and a step), each written frame's size
// and hash, who wrote it and when. Frames are written first and the record
// last, so a sealed record vouches for frames that were complete when it was
// written; a run also writes its record unsealed before its first frame, so
// a run that is killed leaves behind what it meant to write.
//
// Several runs may write chunks of one range into one prefix at once, on
// machines that share nothing but the folder: each writes only its own part,
// a file of its own name, so no lock is needed and no run can overwrite what
// another recorded:
//   PREFIX.mcfseq       a part that is the whole range
//   PREFIX.A-B.mcfseq   the part of frames A to B of a larger range
// Readers join the parts of a prefix and name the frames no part covers.
// Where parts overlap, the one written last speaks for the frames they
// share. The playback node never reads a record, and the frames are the same
// bytes with or without one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meshcache/atomic_file.h"

namespace meshcache {

// The frames first, first + step, first + 2 step, ... up to last, and last
// itself even where the step does not reach it exactly: the frames a
// capture with a step writes and a node with that frameStep reads.
struct FrameGrid {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int64_t step = 1;  // at least 1

    std::int64_t count() const;
    std::int32_t at(std::int64_t index) const;  // 0 <= index < count()
    bool contains(std::int32_t frame) const;
    // The index of `frame`, which must be contained.
    std::int64_t indexOf(std::int32_t frame) const;
};

// The frames of `whole` from `from` to `to`, as a grid with the same step
// (its first on `whole`'s grid, its last `whole.last` or a grid frame);
// false when none of them lies there.
bool gridPart(const FrameGrid& whole, std::int32_t from, std::int32_t to, FrameGrid& part);

// The most frames a record's range may hold: far beyond any sequence, and
// few enough to walk frame by frame.
constexpr std::int64_t kLargestRecordedRange = std::int64_t{1} << 24;

// A frame as it was written.
struct RecordedFrame {
    std::int32_t frame = 0;
    std::uint64_t size = 0;
    std::string hash;  // kFrameHashName of the file's bytes, 16 lower-case hex digits
};

// The hash every record holds, named in the record so that another one can
// follow without old records being misread.
extern const char kFrameHashName[];  // "xxh3-64"

// The size and hash of the file `path`, read in blocks; false with the
// reason when it cannot be opened or read.
bool hashFrameFile(const std::string& path, RecordedFrame& frame, std::string& error);

struct SequenceRecord {
    FrameGrid range;                    // the whole sequence this part belongs to
    FrameGrid part;                     // the frames this run was to write (a part of range)
    bool sealed = false;                // every frame of part was written and is listed
    std::vector<RecordedFrame> frames;  // ascending; the frames written
    std::string tool;                   // "mcf from-obj", "morlak capture", ...
    std::string version;                // the writer's version
    std::string written;                // when, UTC: "2027-01-02T03:04:05.678Z"
};

// The time now in the form of `written`.
std::string recordTimeNow();

// PREFIX.mcfseq, or PREFIX.A-B.mcfseq for a part of a larger range.
std::string recordFileName(const std::string& prefix, const SequenceRecord& record);

// The record as JSON text, and back. parseSequenceRecord refuses, with a
// reason, anything that is not a record of this layout or whose frames do
// not lie on its part, ascending.
std::string formatSequenceRecord(const SequenceRecord& record);
bool parseSequenceRecord(const std::string& text, SequenceRecord& record, std::string& error);

// The record of `part` of `whole` as the frames of `prefix` on disk hold it:
// each frame of the part that is there, hashed; sealed when all of them are.
// A frame that is there but cannot be read is left out, with the reason in
// `unreadable`. For a writer that cannot hash as it writes (a capture run
// frame by frame from a script).
SequenceRecord recordFramesOnDisk(const std::string& prefix, const FrameGrid& whole, const FrameGrid& part,
                                  std::vector<std::string>& unreadable);

// Writes the record beside the prefix's frames through writeFileAtomically.
FileWriteStatus writeSequenceRecord(const std::string& prefix, const SequenceRecord& record);

// Removes the records of `prefix` (other than the file `keep`) whose parts
// lie inside `whole`: a run that sealed the whole range has made them stale.
// Records that cannot be read are left alone. Returns the files removed.
std::vector<std::string> removeCoveredRecords(const std::string& prefix, const FrameGrid& whole,
                                              const std::string& keep);

// A record file found beside a prefix's frames.
struct RecordFile {
    std::string path;
    bool read = false;
    std::string error;  // when !read
    SequenceRecord record;
};

// Every record of `prefix` (PREFIX.mcfseq and PREFIX.A-B.mcfseq), sorted by
// name; an empty list when there is none or the folder cannot be listed.
std::vector<RecordFile> readSequenceRecords(const std::string& prefix);

// What the records of a prefix say, held against the frames on disk.
struct SealCheck {
    bool recorded = false;                 // at least one record could be read
    FrameGrid range;                       // the range of the newest record
    std::vector<std::string> unreadable;   // "PATH: reason" of records that could not be read
    std::vector<std::string> otherRanges;  // records of another range or step, by path: left out
    std::int64_t meant = 0;                // frames of the range
    std::int64_t present = 0;              // of them, on disk
    // Spans of frames of the range that no record covers.
    std::vector<FrameGrid> unrecorded;
    // Parts whose run did not seal them, and the last of their frames on
    // disk (stoppedAfter is meaningful when present > 0).
    struct OpenPart {
        FrameGrid part;
        std::int64_t present = 0;
        std::int32_t stoppedAfter = 0;
    };
    std::vector<OpenPart> open;
    std::vector<std::int32_t> changed;    // recorded frames whose size or hash differs now
    std::vector<std::int32_t> lost;       // recorded frames no longer on disk
    std::vector<std::string> readErrors;  // frames that are there but could not be read

    bool sealed() const { return recorded && unrecorded.empty() && open.empty(); }
    bool matches() const { return changed.empty() && lost.empty() && readErrors.empty(); }
};

// Joins the records of `prefix` and checks each recorded frame's size and
// hash against the file on disk (`framesOnDisk` ascending, as scanFrames
// finds them). With no readable record, `recorded` is false and the rest is
// empty.
SealCheck checkSequenceSeal(const std::string& prefix, const std::vector<std::int32_t>& framesOnDisk);

// The recorded frame that speaks for `frame` among `records` (the newest
// part covering it), or null when no record lists it.
const RecordedFrame* recordedFrame(const std::vector<RecordFile>& records, std::int32_t frame);

}  // namespace meshcache
