// The half of the sequence record every writer needs: the grid, the hash,
// the text of a record and its atomic write. Nothing here lists a folder or
// parses JSON, so the plug-in's captures carry no more of the system than
// they use.
#include "meshcache/sequence_record.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "meshcache/file_names.h"
#include "meshcache/frame_file.h"
#include "record_names.h"

namespace meshcache {

const char kFrameHashName[] = "xxh3-64";
const char kRecordSuffix[] = ".mcfseq";
const char kRecordFormat[] = "mcf-sequence/1";

namespace {

// Padded with zeros to 16 digits, the only length the parser accepts; the 17th char holds the
// terminating null.
std::string hexOf(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

void appendEscaped(std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text) {
        // Where char is signed, a byte of 0x80 or more would be negative and pass for a control
        // character below. Such bytes go out unchanged, so UTF-8 text survives.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string gridJson(const FrameGrid& grid)
{
    return "{\"first\": " + std::to_string(grid.first) + ", \"last\": " + std::to_string(grid.last) +
           ", \"step\": " + std::to_string(grid.step) + "}";
}

}  // namespace

// Needs step >= 1 and first <= last. The last frame belongs to the grid even when it is off the
// step: 1 to 10 by 4 holds 1, 5, 9 and 10, so 9 / 4 + 1 gives 3 and the remainder adds one.
std::int64_t FrameGrid::count() const
{
    const std::int64_t span = std::int64_t{last} - first;
    return span / step + 1 + (span % step != 0 ? 1 : 0);
}

// For indexes from 0 to count() - 1. On 1 to 10 by 4, index 3 gives 13, which is cut back to 10,
// the extra last frame.
std::int32_t FrameGrid::at(std::int64_t index) const
{
    const std::int64_t frame = first + index * step;
    return frame > last ? last : static_cast<std::int32_t>(frame);
}

bool FrameGrid::contains(std::int32_t frame) const
{
    return frame >= first && frame <= last && (frame == last || (std::int64_t{frame} - first) % step == 0);
}

// The inverse of at(), for frames the grid contains. The last frame is answered apart because
// division would round it down: on 1 to 10 by 4, frame 10 gives 9 / 4 = 2, which is the index of
// 9.
std::int64_t FrameGrid::indexOf(std::int32_t frame) const
{
    return frame == last ? count() - 1 : (std::int64_t{frame} - first) / step;
}

// Cuts the whole grid down to the frames between from and to, with both ends moved inward onto
// grid frames. On 1 to 10 by 4, asking for 3 to 9 gives 5 to 9, while 6 to 8 holds no grid frame
// and returns false. `part` is written only on success.
bool gridPart(const FrameGrid& whole, std::int32_t from, std::int32_t to, FrameGrid& part)
{
    const std::int64_t low = std::max<std::int64_t>(from, whole.first);
    const std::int64_t high = std::min<std::int64_t>(to, whole.last);
    if (low > high)
        return false;
    // The first grid frame at or after low, and the last at or before high.
    std::int64_t first = whole.first + (low - whole.first + whole.step - 1) / whole.step * whole.step;
    // Rounding up can step past an off-step last frame: on 1 to 10 by 4, low = 10 gives 13, and
    // the frame meant is 10.
    if (first > whole.last)
        first = whole.last;
    std::int64_t last = high == whole.last ? high : whole.first + (high - whole.first) / whole.step * whole.step;
    if (first > high || last < first)
        return false;
    part = FrameGrid{static_cast<std::int32_t>(first), static_cast<std::int32_t>(last), whole.step};
    return true;
}

namespace {

// The size and hash of the rest of `stream`, read in blocks.
bool hashStream(std::FILE* stream, RecordedFrame& frame, std::string& error)
{
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    std::vector<char> block(std::size_t{1} << 16);
    std::uint64_t size = 0;
    for (;;) {
        // Fills in size and hash only on success; the frame number is left to the caller. The
        // digest does not depend on how the bytes are split into blocks.
        const std::size_t got = std::fread(block.data(), 1, block.size(), stream);
        XXH3_64bits_update(&state, block.data(), got);
        size += got;
        // A short read means either the end of the file or an error, and only ferror tells them
        // apart.
        if (got < block.size()) {
            if (std::ferror(stream)) {
                error = "read failed";
                return false;
            }
            break;
        }
    }
    frame.size = size;
    frame.hash = hexOf(XXH3_64bits_digest(&state));
    return true;
}

}  // namespace

bool hashFrameFile(const std::string& path, RecordedFrame& frame, std::string& error)
{
    FileOpenResult opened;
    std::FILE* stream = openFrameFile(path, opened);
    if (stream == nullptr) {
        error =
            opened.error == FileOpenError::NotRegularFile ? "not a regular file" : std::strerror(opened.systemError);
        return false;
    }
    const bool ok = hashStream(stream, frame, error);
    std::fclose(stream);
    return ok;
}

// UTC with fixed-width fields, so that comparing two times as text also orders them in time; the
// reading half picks the newest record that way.
std::string recordTimeNow()
{
    using namespace std::chrono;
    const std::int64_t millis = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t seconds = millis / 1000;
    // The civil date of a day count since 1970-01-01 (proleptic Gregorian),
    // worked out here: the C library's gmtime is not in every system the
    // plug-in runs on under one name, and a time needs no more than this.
    const std::int64_t days = seconds / 86400;
    const std::int64_t ofDay = seconds % 86400;
    // Days are counted from 1 March of year 0, which puts the leap day at the end of a year. Day 0
    // gives z = 719468, era 4, day 135080 of the era, year 369 of the era and day 306 of that
    // year, which comes out below as 1970-01-01.
    const std::int64_t z = days + 719468;
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month 0 is March. January and February are 10 and 11 and close the counted year, so the
    // civil year is one higher for them.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(ofDay / 3600),
                  static_cast<long long>(ofDay / 60 % 60), static_cast<long long>(ofDay % 60),
                  static_cast<long long>(millis % 1000));
    return text;
}

// A record of the whole range is named PREFIX.mcfseq, one of a part PREFIX.5-9.mcfseq. Different
// parts thus get different files, and writing the same part again uses the same name.
std::string recordFileName(const std::string& prefix, const SequenceRecord& record)
{
    if (record.part.first == record.range.first && record.part.last == record.range.last)
        return prefix + kRecordSuffix;
    return prefix + "." + std::to_string(record.part.first) + "-" + std::to_string(record.part.last) + kRecordSuffix;
}

std::string formatSequenceRecord(const SequenceRecord& record)
{
    std::string out = "{\n  \"format\": \"";
    out += kRecordFormat;
    out += "\",\n  \"range\": " + gridJson(record.range);
    out += ",\n  \"part\": " + gridJson(record.part);
    out += ",\n  \"sealed\": ";
    out += record.sealed ? "true" : "false";
    out += ",\n  \"writer\": {\"tool\": ";
    appendEscaped(out, record.tool);
    out += ", \"version\": ";
    appendEscaped(out, record.version);
    out += "},\n  \"written\": ";
    appendEscaped(out, record.written);
    out += ",\n  \"hash\": \"";
    out += kFrameHashName;
    out += "\",\n  \"frames\": [";
    const char* separator = "\n";
    // The hash goes out unescaped, so it must be plain hex digits as hashStream leaves it. Frames
    // keep the order they are given in, and the parser refuses a list that does not ascend.
    for (const RecordedFrame& frame : record.frames) {
        out += separator;
        out += "    {\"frame\": " + std::to_string(frame.frame) + ", \"size\": " + std::to_string(frame.size) +
               ", \"hash\": \"" + frame.hash + "\"}";
        separator = ",\n";
    }
    out += record.frames.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// Hashes each frame of the part found on disk, in grid order. The caller sets tool and version,
// which stay unset here.
SequenceRecord recordFramesOnDisk(const std::string& prefix, const FrameGrid& whole, const FrameGrid& part,
                                  std::vector<std::string>& unreadable)
{
    SequenceRecord record;
    record.range = whole;
    record.part = part;
    for (std::int64_t i = 0; i < part.count(); ++i) {
        const std::string name = frameFileName(prefix, part.at(i));
        FileOpenResult opened;
        // Opened here and not through hashFrameFile, which returns only a text and so could not
        // tell a missing file from other failures.
        std::FILE* stream = openFrameFile(name, opened);
        if (stream == nullptr) {
            // Not there is a frame the run did not write; anything else is one
            // it may have written but that cannot be vouched for.
            if (opened.error != FileOpenError::System || opened.systemError != ENOENT) {
                unreadable.push_back(name + ": " +
                                     (opened.error == FileOpenError::NotRegularFile
                                          ? std::string("not a regular file")
                                          : std::strerror(opened.systemError)));
            }
            continue;
        }
        RecordedFrame frame;
        std::string reason;
        const bool hashed = hashStream(stream, frame, reason);
        std::fclose(stream);
        if (!hashed) {
            unreadable.push_back(name + ": " + reason);
            continue;
        }
        frame.frame = part.at(i);
        record.frames.push_back(std::move(frame));
    }
    // One missing or unreadable frame is enough to leave the record unsealed.
    record.sealed = static_cast<std::int64_t>(record.frames.size()) == part.count();
    record.written = recordTimeNow();
    return record;
}

FileWriteStatus writeSequenceRecord(const std::string& prefix, const SequenceRecord& record)
{
    const std::string text = formatSequenceRecord(record);
    // A short write returns false, so the writer learns that the text is incomplete.
    return writeFileAtomically(recordFileName(prefix, record), [&](std::FILE* stream, std::string&) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    });
}

}  // namespace meshcache
