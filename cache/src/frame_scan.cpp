/*
 * Lists a folder and picks out, by name and file type, the numbered frame files of a sequence and
 * the temporary files left beside them. scanFrames answers for one path prefix and scanFolder for
 * a whole folder; both take their entries from listFolder, which tries each name as a frame first
 * and as a temporary file second. A listing that fails part way gives an error and no partial
 * result. storedStep and endsShortOfStep work on plain frame numbers, which must be ascending, as
 * both scans return them.
 */
#include "meshcache/frame_scan.h"

#include "meshcache/file_names.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <map>
#include <numeric>
#include <system_error>

namespace meshcache {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFrameSuffix = kFrameFileSuffix;
constexpr std::size_t kFrameSuffixLength = sizeof kFrameFileSuffix - 1;
constexpr char kTemporaryMark[] = ".tmp";
// sizeof counts the closing NUL, so one is taken off: 4 for ".tmp".
constexpr std::size_t kTemporaryMarkLength = sizeof kTemporaryMark - 1;
constexpr std::size_t kRandomLength = 6;
// The writer keeps at most this many bytes of the target's name; it may keep
// a few less so as not to split a multi-byte character.
constexpr std::size_t kKeptTargetBytes = 200;
// A UTF-8 character has at most 4 bytes, so stepping back to a character boundary drops at most 3:
// a target shorter than 197 bytes was not cut.
constexpr std::size_t kShortestCutTarget = kKeptTargetBytes - 3;

bool isSeparator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isRandomCharacter(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The exact "%d" spelling of an int32: no '+', no leading zeros, no "-0".
bool parseFrameNumber(const std::string& text, std::int32_t& frame)
{
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        pos = 1;
    const std::size_t digits = text.size() - pos;
    // Ten digits are enough for 2147483648, and a limit of ten keeps the int64 sum below from
    // overflowing.
    if (digits == 0 || digits > 10)
        return false;
    if (text[pos] == '0' && (digits > 1 || negative))
        return false;
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text[pos]))
            return false;
        magnitude = magnitude * 10 + (text[pos] - '0');
    }
    // The sign is applied in 64 bits, so -2147483648 passes although its magnitude does not fit
    // int32.
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    frame = static_cast<std::int32_t>(value);
    return true;
}

// Whether `rest` can be the beginning of "{f}.mcf" for some frame f: what is
// left of a frame name of which the writer kept only the first bytes.
bool couldBeginFrameTail(const std::string& rest)
{
    std::size_t pos = 0;
    if (pos < rest.size() && rest[pos] == '-')
        ++pos;
    const std::size_t digitsStart = pos;
    while (pos < rest.size() && isDigit(rest[pos]))
        ++pos;
    // Cut before or inside the number: "", "-" and "-12" can all still go on to a frame name.
    if (pos == rest.size())
        return true;
    // Once something other than a digit follows, a digit must have come before it: "12.m" goes on
    // to the suffix test, "-.m" does not.
    if (pos == digitsStart)
        return false;
    const std::string tail = rest.substr(pos);
    return tail.size() <= kFrameSuffixLength && std::string(kFrameSuffix).compare(0, tail.size(), tail) == 0;
}

// Whether a temporary file that kept `target` belongs to a frame of `base`.
bool temporaryBelongsTo(const std::string& target, const std::string& base)
{
    std::string targetBase;
    std::int32_t frame = 0;
    if (parseFrameFileName(target, targetBase, frame))
        return targetBase == base;
    if (target.size() < kShortestCutTarget)
        return false;
    // The cut fell inside the base or right behind it. Long bases that begin alike can all match
    // the kept bytes, and then each of them claims the file.
    if (target.size() <= base.size())
        return base.compare(0, target.size(), target) == 0;
    if (target.compare(0, base.size(), base) != 0 || target[base.size()] != '.')
        return false;
    return couldBeginFrameTail(target.substr(base.size() + 1));
}

// What one pass over a folder found. temporaries[i] and temporaryTargets[i] describe the same
// file, so the two must grow together; the lists count only when listed is true.
struct Listing {
    bool listed = false;
    std::string error;
    std::vector<std::pair<std::string, std::int32_t>> frames;  // base, frame
    std::vector<std::string> temporaries;                      // bare names, with their targets below
    std::vector<std::string> temporaryTargets;
};

Listing listFolder(const std::string& folder)
{
    Listing listing;
    std::error_code error;
    // Names as the C library's fopen takes them, so a listed frame opens.
    fs::directory_iterator entries(fs::path(folder), error);
    if (error) {
        listing.error = error.message();
        return listing;
    }
    // A failed increment sets error and moves the iterator to the end, so the loop stops and the
    // check after it reports the failure.
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error)
            break;
        const fs::directory_entry& entry = *entries;
        const std::string name = entry.path().filename().string();
        std::string base;
        std::int32_t frame = 0;
        // Kept apart from error: an entry whose status cannot be read is passed over, and the rest
        // of the folder is still listed.
        std::error_code statusError;
        if (parseFrameFileName(name, base, frame)) {
            // The node opens the name, so a link to a regular file is a frame.
            if (entry.is_regular_file(statusError))
                listing.frames.emplace_back(base, frame);
            continue;
        }
        std::string target;
        // symlink_status does not follow links, so a link with a temporary file's name is left
        // out, unlike a link with a frame's name.
        if (parseTemporaryFileName(name, target) &&
            entry.symlink_status(statusError).type() == fs::file_type::regular) {
            listing.temporaries.push_back(name);
            listing.temporaryTargets.push_back(target);
        }
    }
    if (error) {
        listing.error = error.message();
        return listing;
    }
    listing.listed = true;
    return listing;
}

// Sorted copies of `names` joined to `folderPart` (which ends in a separator
// or is empty).
std::vector<std::string> joinedSorted(const std::string& folderPart, std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name.insert(0, folderPart);
    return names;
}

std::string folderPartOf(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    return isSeparator(folder.back()) ? folder : folder + "/";
}

}  // namespace

// Splits at the last dot before the suffix, so a base may hold dots itself: "a.b.12.mcf" gives
// base "a.b" and frame 12. The outputs are written only on success.
bool parseFrameFileName(const std::string& name, std::string& base, std::int32_t& frame)
{
    if (name.size() <= kFrameSuffixLength ||
        name.compare(name.size() - kFrameSuffixLength, kFrameSuffixLength, kFrameSuffix) != 0) {
        return false;
    }
    const std::string stem = name.substr(0, name.size() - kFrameSuffixLength);
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::int32_t number = 0;
    if (!parseFrameNumber(stem.substr(dot + 1), number))
        return false;
    base = stem.substr(0, dot);
    frame = number;
    return true;
}

// Takes "." + target + ".tmp" + 6 letters or digits, with a target of at least one byte. In
// ".a.5.mcf.tmpAb12Cd", 18 bytes long, the mark lies at 18 - 6 - 4 = 8 and the target is the 7
// bytes before it, "a.5.mcf".
bool parseTemporaryFileName(const std::string& name, std::string& target)
{
    const std::size_t fixed = 1 + kTemporaryMarkLength + kRandomLength;
    if (name.size() <= fixed || name[0] != '.')
        return false;
    const std::size_t mark = name.size() - kRandomLength - kTemporaryMarkLength;
    if (name.compare(mark, kTemporaryMarkLength, kTemporaryMark) != 0)
        return false;
    for (std::size_t i = mark + kTemporaryMarkLength; i < name.size(); ++i) {
        if (!isRandomCharacter(name[i]))
            return false;
    }
    const std::string kept = name.substr(1, mark - 1);
    if (kept.size() > kKeptTargetBytes)
        return false;
    target = kept;
    return true;
}

// Splits "dir/walk" after its last separator into "dir/" and "walk". Without a separator the
// current folder is listed, and temporary files come back as bare names.
FrameScan scanFrames(const std::string& prefix)
{
    std::size_t split = prefix.size();
    while (split > 0 && !isSeparator(prefix[split - 1]))
        --split;
    const std::string folderPart = prefix.substr(0, split);
    const std::string base = prefix.substr(split);

    FrameScan scan;
    Listing listing = listFolder(folderPart.empty() ? std::string(".") : folderPart);
    if (!listing.listed) {
        scan.error = listing.error;
        return scan;
    }
    scan.listed = true;
    for (const auto& found : listing.frames) {
        if (found.first == base)
            scan.frames.push_back(found.second);
    }
    // Directory order is unspecified. No number comes twice, since parseFrameNumber takes just one
    // spelling of each.
    std::sort(scan.frames.begin(), scan.frames.end());
    std::vector<std::string> temporaries;
    for (std::size_t i = 0; i < listing.temporaries.size(); ++i) {
        if (temporaryBelongsTo(listing.temporaryTargets[i], base))
            temporaries.push_back(listing.temporaries[i]);
    }
    scan.temporaryFiles = joinedSorted(folderPart, std::move(temporaries));
    return scan;
}

FolderScan scanFolder(const std::string& folder)
{
    FolderScan scan;
    Listing listing = listFolder(folder);
    if (!listing.listed) {
        scan.error = listing.error;
        return scan;
    }
    scan.listed = true;
    const std::string folderPart = folderPartOf(folder);
    // Groups the frames under the prefix that scanFrames would take, and the map puts the
    // sequences in order of it. Temporary files are returned for the whole folder, not matched to
    // a sequence.
    std::map<std::string, std::vector<std::int32_t>> byPrefix;
    for (const auto& found : listing.frames)
        byPrefix[folderPart + found.first].push_back(found.second);
    for (auto& sequence : byPrefix) {
        std::sort(sequence.second.begin(), sequence.second.end());
        scan.sequences.push_back(FolderSequence{sequence.first, std::move(sequence.second)});
    }
    scan.temporaryFiles = joinedSorted(folderPart, std::move(listing.temporaries));
    return scan;
}

// The step is the greatest common divisor of the distances from the first frame, with the last
// frame left out at first because a range may end off its grid. {0, 5, 10, 12} keeps step 5, as 12
// comes before 15; {0, 5, 10, 17} passes 15, so gcd(5, 17) makes it 1. Two frames give their
// distance, fewer give 1.
std::int64_t storedStep(const std::vector<std::int32_t>& frames)
{
    if (frames.size() < 2)
        return 1;
    // In 64 bits, since two int32 frames can lie further apart than int32 holds.
    const std::int64_t first = frames.front();
    const std::int64_t last = frames.back();
    std::int64_t step = 0;
    for (std::size_t i = 1; i + 1 < frames.size(); ++i)
        step = std::gcd(step, frames[i] - first);
    if (step == 0)
        return last - first;
    // A last frame off the grid is the range's end only when it comes before
    // the next grid frame; further on, it is a frame of a finer grid.
    if ((last - first) % step != 0 && last - frames[frames.size() - 2] > step)
        step = std::gcd(step, last - first);
    return step;
}

// For {0, 5, 10, 12} and step 5, 12 % 5 leaves 2, so the answer is true. The tests on the left go
// first: they keep front() and back() off an empty list and a zero step out of the remainder.
bool endsShortOfStep(const std::vector<std::int32_t>& frames, std::int64_t step)
{
    return frames.size() >= 2 && step > 1 && (std::int64_t{frames.back()} - frames.front()) % step != 0;
}

}  // namespace meshcache
