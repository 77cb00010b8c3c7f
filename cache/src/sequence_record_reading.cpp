// The half of the sequence record its readers need: parsing a record,
// finding the records of a prefix, joining them and holding them against the
// frames on disk.
#include "meshcache/sequence_record.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "meshcache/file_names.h"
#include "record_names.h"

namespace meshcache {

namespace {

namespace fs = std::filesystem;

// A record lists at most one line per frame of its part; far beyond any
// real sequence, and small enough to read whole.
constexpr std::uintmax_t kLargestRecordBytes = 256u << 20;

bool isSeparator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// Cuts after the last separator: "shots/run" gives "shots/" and "run". The folder keeps its
// separator, so folder + file name is a path again; without any separator it is empty.
void splitPrefix(const std::string& prefix, std::string& folderPart, std::string& base)
{
    std::size_t split = prefix.size();
    while (split > 0 && !isSeparator(prefix[split - 1]))
        --split;
    folderPart = prefix.substr(0, split);
    base = prefix.substr(split);
}

// "BASE.mcfseq" or "BASE.A-B.mcfseq" with A-B made of digits and '-'.
bool isRecordNameOf(const std::string& name, const std::string& base)
{
    const std::size_t suffix = std::strlen(kRecordSuffix);
    // The length is tested first so that base and suffix cannot overlap in the name, and the
    // subtraction below cannot wrap.
    if (name.size() < base.size() + suffix || name.compare(0, base.size(), base) != 0 ||
        name.compare(name.size() - suffix, suffix, kRecordSuffix) != 0) {
        return false;
    }
    const std::string middle = name.substr(base.size(), name.size() - suffix - base.size());
    if (middle.empty())
        return true;
    // With the base "run", "run.5-9.mcfseq" leaves ".5-9" and passes, while "run2.mcfseq" leaves
    // "2" and belongs to another prefix. The '-' also serves as a sign, as in ".-5--1". The
    // numbers themselves are not checked, since the part is taken from the file's content.
    if (middle.size() < 2 || middle[0] != '.')
        return false;
    return middle.find_first_not_of("0123456789-", 1) == std::string::npos;
}

bool readWholeFile(const std::string& path, std::string& text, std::string& error)
{
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    text.clear();
    char block[1 << 16];
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, stream);
        text.append(block, got);
        // Tested after each block, so an oversized file costs at most one block beyond the limit
        // before reading stops.
        if (text.size() > kLargestRecordBytes) {
            error = "larger than any record";
            ok = false;
            break;
        }
        if (got < sizeof block) {
            if (std::ferror(stream)) {
                error = "read failed";
                ok = false;
            }
            break;
        }
    }
    std::fclose(stream);
    return ok;
}

// The newest record first: the one that speaks for the frames parts share.
std::vector<const RecordFile*> newestFirst(const std::vector<RecordFile>& records)
{
    // The pointers lead into `records`, which must outlive the result and not be resized. Records
    // that failed to parse are left out.
    std::vector<const RecordFile*> order;
    for (const RecordFile& file : records) {
        if (file.read)
            order.push_back(&file);
    }
    // Times are compared as text, which works because recordTimeNow writes them in fixed width.
    // Equal times fall back to the path, so the outcome does not depend on the order of the input.
    std::stable_sort(order.begin(), order.end(), [](const RecordFile* a, const RecordFile* b) {
        if (a->record.written != b->record.written)
            return a->record.written > b->record.written;
        return a->path > b->path;
    });
    return order;
}

// A binary search, so the frames must ascend, as the parser makes sure. Null means that the record
// has no entry for the frame.
const RecordedFrame* findFrame(const SequenceRecord& record, std::int32_t frame)
{
    const auto found = std::lower_bound(record.frames.begin(), record.frames.end(), frame,
                                        [](const RecordedFrame& f, std::int32_t value) { return f.frame < value; });
    return found != record.frames.end() && found->frame == frame ? &*found : nullptr;
}

bool readGrid(const nlohmann::json& node, FrameGrid& grid)
{
    if (!node.is_object())
        return false;
    const auto first = node.find("first");
    const auto last = node.find("last");
    const auto step = node.find("step");
    if (first == node.end() || last == node.end() || step == node.end() || !first->is_number_integer() ||
        !last->is_number_integer() || !step->is_number_integer()) {
        return false;
    }
    const std::int64_t a = first->get<std::int64_t>();
    const std::int64_t b = last->get<std::int64_t>();
    const std::int64_t s = step->get<std::int64_t>();
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    // With a <= b, one bound on each end keeps both inside int32, so the casts below lose nothing.
    // The step must be at least 1 before count() divides by it, and the upper limit still leaves
    // room for a step longer than any int32 span.
    if (a < lowest || b > highest || a > b || s < 1 || s > (std::int64_t{1} << 32))
        return false;
    grid = FrameGrid{static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), s};
    return grid.count() <= kLargestRecordedRange;
}

// Fills the record check by check and may leave it half filled on failure, so callers pass a
// scratch one. value() throws when a key is present with the wrong type; parseSequenceRecord
// catches that.
bool parseRecordJson(const nlohmann::json& doc, SequenceRecord& record, std::string& error)
{
    if (!doc.is_object() || doc.value("format", std::string()) != kRecordFormat) {
        error = std::string("not a sequence record (\"format\" is not \"") + kRecordFormat + "\")";
        return false;
    }
    // A missing key yields a null node, which readGrid refuses because it is not an object.
    if (!readGrid(doc.value("range", nlohmann::json()), record.range) ||
        !readGrid(doc.value("part", nlohmann::json()), record.part)) {
        error = "\"range\" and \"part\" must each hold first <= last, a step of at least 1, and at most " +
                std::to_string(kLargestRecordedRange) + " frames";
        return false;
    }
    // Cutting the range at the part's own ends must give back the same ends. For a range of 1 to
    // 10 by 4, a part of 5 to 9 passes, but 4 to 9 comes back as 5 to 9 and is refused.
    FrameGrid expected;
    if (record.part.step != record.range.step ||
        !gridPart(record.range, record.part.first, record.part.last, expected) || expected.first != record.part.first ||
        expected.last != record.part.last) {
        error = "\"part\" is not a part of \"range\" on its step";
        return false;
    }
    const auto sealed = doc.find("sealed");
    if (sealed == doc.end() || !sealed->is_boolean()) {
        error = "\"sealed\" must be true or false";
        return false;
    }
    record.sealed = sealed->get<bool>();
    if (doc.value("hash", std::string()) != kFrameHashName) {
        error = std::string("\"hash\" must be \"") + kFrameHashName + "\"";
        return false;
    }
    // The length is held against the part before anything is reserved for it.
    const auto frames = doc.find("frames");
    if (frames == doc.end() || !frames->is_array() ||
        static_cast<std::uint64_t>(frames->size()) > static_cast<std::uint64_t>(record.part.count())) {
        error = "\"frames\" must be a list of at most the part's frames";
        return false;
    }
    record.frames.clear();
    record.frames.reserve(frames->size());
    for (const nlohmann::json& entry : *frames) {
        const auto frame = entry.is_object() ? entry.find("frame") : entry.end();
        const auto size = entry.is_object() ? entry.find("size") : entry.end();
        const auto hash = entry.is_object() ? entry.find("hash") : entry.end();
        // The parser stores a negative number as signed, so asking for an unsigned size also
        // refuses negative ones.
        if (!entry.is_object() || frame == entry.end() || size == entry.end() || hash == entry.end() ||
            !frame->is_number_integer() || !size->is_number_unsigned() || !hash->is_string()) {
            error = "each of \"frames\" must hold \"frame\", \"size\" and \"hash\"";
            return false;
        }
        const std::int64_t number = frame->get<std::int64_t>();
        const std::string digest = hash->get<std::string>();
        // The range test comes before the cast to int32, which could otherwise turn a huge number
        // into a valid frame. Strict ascent rules out duplicates and gives findFrame the order it
        // searches by. Gaps are allowed here.
        if (number < record.part.first || number > record.part.last ||
            !record.part.contains(static_cast<std::int32_t>(number)) ||
            (!record.frames.empty() && number <= record.frames.back().frame)) {
            error = "frame " + std::to_string(number) + " is not the next frame of the part";
            return false;
        }
        // Lower case only, as hexOf writes it: hashes are later compared as text, where "AB" and
        // "ab" would count as a changed frame.
        if (digest.size() != 16 || digest.find_first_not_of("0123456789abcdef") != std::string::npos) {
            error = "frame " + std::to_string(number) + " has no 16-digit hash";
            return false;
        }
        record.frames.push_back(RecordedFrame{static_cast<std::int32_t>(number), size->get<std::uint64_t>(), digest});
    }
    // The frames are distinct members of the part by now, so an equal count means that none is
    // missing.
    if (record.sealed && static_cast<std::int64_t>(record.frames.size()) != record.part.count()) {
        error = "sealed, but does not list every frame of its part";
        return false;
    }
    const auto writer = doc.find("writer");
    if (writer == doc.end() || !writer->is_object()) {
        error = "\"writer\" is missing";
        return false;
    }
    // These three may be absent. Without "written" the time is empty and sorts as older than any
    // record that has one.
    record.tool = writer->value("tool", std::string());
    record.version = writer->value("version", std::string());
    record.written = doc.value("written", std::string());
    return true;
}

}  // namespace

bool parseSequenceRecord(const std::string& text, SequenceRecord& record, std::string& error)
{
    // With exceptions turned off, broken JSON comes back as a discarded value instead of a throw.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not JSON";
        return false;
    }
    // Parsed into a local so that the caller's record stays as it was unless the whole text is
    // accepted.
    SequenceRecord parsed;
    try {
        if (!parseRecordJson(doc, parsed, error))
            return false;
    } catch (const std::exception& failure) {  // a type the checks above missed; never thrown on
        error = failure.what();
        return false;
    }
    record = std::move(parsed);
    return true;
}

// Reads every record file of the prefix. One that cannot be read or parsed stays in the list with
// read false and its error, so callers can report it; a folder that cannot be opened gives an
// empty list.
std::vector<RecordFile> readSequenceRecords(const std::string& prefix)
{
    std::string folderPart;
    std::string base;
    splitPrefix(prefix, folderPart, base);
    std::vector<RecordFile> records;
    std::error_code error;
    fs::directory_iterator entries(fs::path(folderPart.empty() ? std::string(".") : folderPart), error);
    if (error)
        return records;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error)
            break;
        const std::string name = entries->path().filename().string();
        std::error_code statusError;
        if (!isRecordNameOf(name, base) || !entries->is_regular_file(statusError))
            continue;
        RecordFile file;
        // Built from the prefix's own folder text, so the path is spelled as recordFileName would
        // spell it and the two can be compared as strings.
        file.path = folderPart + name;
        std::string text;
        file.read = readWholeFile(file.path, text, file.error) && parseSequenceRecord(text, file.record, file.error);
        records.push_back(std::move(file));
    }
    // A directory is listed in no particular order; sorting makes the result repeatable.
    std::sort(records.begin(), records.end(), [](const RecordFile& a, const RecordFile& b) { return a.path < b.path; });
    return records;
}

std::vector<std::string> removeCoveredRecords(const std::string& prefix, const FrameGrid& whole,
                                              const std::string& keep)
{
    std::vector<std::string> removed;
    for (const RecordFile& file : readSequenceRecords(prefix)) {
        // Files that did not parse are kept, since the frames they cover are unknown. With a whole
        // of 1 to 10, a record of part 5 to 10 goes and one of 5 to 12 stays. `keep` is compared
        // as text, so it must be spelled as the listing builds its paths.
        if (!file.read || file.path == keep || file.record.range.step != whole.step ||
            file.record.part.first < whole.first || file.record.part.last > whole.last) {
            continue;
        }
        std::error_code error;
        // False also when the file was already gone, so only files deleted by this call are
        // returned.
        if (fs::remove(file.path, error))
            removed.push_back(file.path);
    }
    return removed;
}

// The newest record whose part covers the frame decides alone. If it does not list the frame the
// answer is null, even when an older record does. The pointer leads into `records`.
const RecordedFrame* recordedFrame(const std::vector<RecordFile>& records, std::int32_t frame)
{
    for (const RecordFile* file : newestFirst(records)) {
        if (file->record.part.contains(frame))
            return findFrame(file->record, frame);
    }
    return nullptr;
}

// Holds the records of a prefix against the frames on disk, hashing each listed frame that is
// present. framesOnDisk must be sorted ascending, because it is searched by halves.
SealCheck checkSequenceSeal(const std::string& prefix, const std::vector<std::int32_t>& framesOnDisk)
{
    SealCheck check;
    const std::vector<RecordFile> records = readSequenceRecords(prefix);
    for (const RecordFile& file : records) {
        if (!file.read)
            check.unreadable.push_back(file.path + ": " + file.error);
    }
    std::vector<const RecordFile*> order = newestFirst(records);
    if (order.empty())
        return check;
    check.recorded = true;
    // The newest record sets the range to check. Records made for another range are only reported,
    // and their frames and hashes play no part below.
    check.range = order.front()->record.range;
    const FrameGrid& range = check.range;
    std::vector<const RecordFile*> parts;
    for (const RecordFile* file : order) {
        const FrameGrid& other = file->record.range;
        if (other.first != range.first || other.last != range.last || other.step != range.step) {
            check.otherRanges.push_back(file->path);
        } else {
            parts.push_back(file);
        }
    }
    auto onDisk = [&](std::int32_t frame) {
        return std::binary_search(framesOnDisk.begin(), framesOnDisk.end(), frame);
    };
    // Frame by frame in order: the part that speaks for each (the newest
    // covering it), gathered into spans for the parts nobody recorded.
    std::map<const RecordFile*, SealCheck::OpenPart> open;
    check.meant = range.count();
    bool inUnrecorded = false;
    for (std::int64_t i = 0; i < check.meant; ++i) {
        const std::int32_t frame = range.at(i);
        const bool present = onDisk(frame);
        check.present += present ? 1 : 0;
        const RecordFile* owner = nullptr;
        // `parts` is still newest first, so the first match is the newest record covering the
        // frame, the same rule recordedFrame follows.
        for (const RecordFile* file : parts) {
            if (file->record.part.contains(frame)) {
                owner = file;
                break;
            }
        }
        if (owner == nullptr) {
            // Neighbouring unrecorded grid frames grow one span: on 1 to 10 by 4, with 5 and 9
            // uncovered, the span starts as 5 to 5 and becomes 5 to 9. The next covered frame
            // closes it.
            if (inUnrecorded) {
                check.unrecorded.back().last = frame;
            } else {
                check.unrecorded.push_back(FrameGrid{frame, frame, range.step});
                inUnrecorded = true;
            }
            continue;
        }
        inUnrecorded = false;
        const SequenceRecord& record = owner->record;
        // An unsealed part is listed once it speaks for at least one frame, and counts only the
        // frames it speaks for, not those a newer record took over. Frames ascend, so stoppedAfter
        // ends as the highest one present.
        if (!record.sealed) {
            SealCheck::OpenPart& part = open[owner];
            part.part = record.part;
            if (present) {
                ++part.present;
                part.stoppedAfter = frame;
            }
        }
        // A covered frame without an entry has no hash to compare with, so it is neither lost nor
        // changed, whether or not a file is there now.
        const RecordedFrame* recorded = findFrame(record, frame);
        if (recorded == nullptr)
            continue;
        if (!present) {
            check.lost.push_back(frame);
            continue;
        }
        RecordedFrame now;
        std::string error;
        // A file that cannot be read is kept apart from a changed one, because nothing is known
        // about its content.
        if (!hashFrameFile(frameFileName(prefix, frame), now, error)) {
            check.readErrors.push_back("frame " + std::to_string(frame) + ": " + error);
        } else if (now.size != recorded->size || now.hash != recorded->hash) {
            check.changed.push_back(frame);
        }
    }
    for (const auto& part : open)
        check.open.push_back(part.second);
    // The map is ordered by pointer, which can differ from run to run; sorting by first frame
    // gives a steady order.
    std::sort(check.open.begin(), check.open.end(),
              [](const SealCheck::OpenPart& a, const SealCheck::OpenPart& b) { return a.part.first < b.part.first; });
    return check;
}

}  // namespace meshcache
