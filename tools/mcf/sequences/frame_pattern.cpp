/*
 * Splits a file-name pattern into the text before its frame placeholder, the text after it and a
 * padding width, then uses these parts both to write names and to recognise them. One scanner
 * serves parse and hasPlaceholder, so they agree on what a placeholder is. Listing a folder
 * matches each name with frameOf, which checks its result against expand, so a frame is found only
 * under the exact name that expand gives it.
 */
#include "sequences/frame_pattern.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace mcf {

namespace {

constexpr int kMaxWidth = 32;

// `width` is that of the last placeholder scanned, and `after` gathers the text behind the first,
// so both are meaningful only when `placeholders` is 1.
struct Scan {
    std::string before;
    std::string after;
    int width = 0;
    int placeholders = 0;
    bool widthTooLarge = false;
};

Scan scanPattern(const std::string& text)
{
    Scan scan;
    std::string* out = &scan.before;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '#') {
            std::size_t run = 0;
            while (i < text.size() && text[i] == '#') {
                ++run;
                ++i;
            }
            ++scan.placeholders;
            if (run > static_cast<std::size_t>(kMaxWidth))
                scan.widthTooLarge = true;
            // A single '#' pads nothing, like "%d", while "####" gives 4.
            scan.width = run > 1 ? static_cast<int>(run > kMaxWidth ? kMaxWidth : run) : 0;
            out = &scan.after;
            continue;
        }
        // Tested before the placeholder so that "%%04d" gives the literal text "%04d"; otherwise
        // its second '%' would start a placeholder.
        if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            *out += '%';
            i += 2;
            continue;
        }
        if (c == '%') {
            // "%d" or "%0Nd"; anything else is a literal '%'.
            std::size_t j = i + 1;
            int width = 0;
            // Digits are read only after a '0', so "%4d" stays literal text and "%0d" is a
            // placeholder without padding.
            if (j < text.size() && text[j] == '0') {
                ++j;
                while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
                    width = width * 10 + (text[j] - '0');
                    // Capped at each digit so that a long run of digits cannot overflow; 1000 is
                    // still above kMaxWidth, so parse refuses it.
                    if (width > 1000)
                        width = 1000;
                    ++j;
                }
            }
            if (j < text.size() && text[j] == 'd') {
                ++scan.placeholders;
                if (width > kMaxWidth)
                    scan.widthTooLarge = true;
                scan.width = width > kMaxWidth ? kMaxWidth : width;
                out = &scan.after;
                i = j + 1;
                continue;
            }
        }
        *out += c;
        ++i;
    }
    return scan;
}

}  // namespace

bool FramePattern::hasPlaceholder(const std::string& text)
{
    return scanPattern(text).placeholders > 0;
}

bool FramePattern::parse(const std::string& text, FramePattern& pattern, std::string& error)
{
    const Scan scan = scanPattern(text);
    if (scan.placeholders == 0) {
        error = "'" + text + "' has no frame placeholder (#### or %04d)";
        return false;
    }
    if (scan.placeholders > 1) {
        error = "'" + text + "' has more than one frame placeholder";
        return false;
    }
    if (scan.widthTooLarge) {
        error = "'" + text + "': a frame number is at most " + std::to_string(kMaxWidth) + " characters wide";
        return false;
    }
    // Written only after all the checks, so a failed parse leaves `pattern` as it was.
    pattern.before_ = scan.before;
    pattern.after_ = scan.after;
    pattern.width_ = scan.width;
    return true;
}

std::string FramePattern::expand(std::int32_t frame) const
{
    // parse keeps the width within kMaxWidth and a 32-bit number takes at most 11 characters, so
    // the result fits with its terminator.
    char number[kMaxWidth + 16];
    std::snprintf(number, sizeof number, "%0*d", width_, static_cast<int>(frame));
    return before_ + number + after_;
}

bool FramePattern::frameOf(const std::string& name, std::int32_t& frame) const
{
    // At least one character must remain for the number. The size test also keeps the two texts
    // from overlapping and the subtraction from wrapping.
    if (name.size() <= before_.size() + after_.size() || name.compare(0, before_.size(), before_) != 0 ||
        name.compare(name.size() - after_.size(), after_.size(), after_) != 0) {
        return false;
    }
    const char* first = name.data() + before_.size();
    const char* last = name.data() + name.size() - after_.size();
    std::int32_t value = 0;
    // A number too large for 32 bits sets `ec`, and trailing characters leave `ptr` short of
    // `last`.
    const auto parsed = std::from_chars(first, last, value);
    // Only the spelling expand gives: no other padding, no '+'.
    if (parsed.ec != std::errc() || parsed.ptr != last || expand(value) != name)
        return false;
    frame = value;
    return true;
}

bool FramePattern::framesOnDisk(std::vector<std::int32_t>& frames, std::string& error) const
{
    frames.clear();
    const std::size_t slash = before_.find_last_of('/');
    // Keeps the final slash, so that folderPart plus an entry's name starts just as before_ does
    // and frameOf can compare the whole path.
    const std::string folderPart = slash == std::string::npos ? std::string() : before_.substr(0, slash + 1);
    if (after_.find('/') != std::string::npos) {
        error = "its frame placeholder lies in a folder's name";
        return false;
    }
    std::error_code code;
    std::filesystem::directory_iterator entries(folderPart.empty() ? "." : folderPart, code);
    if (code) {
        error = code.message();
        return false;
    }
    for (const auto& entry : entries) {
        std::int32_t frame = 0;
        // With an error code, an entry whose type cannot be read is skipped rather than ending the
        // listing with an exception.
        std::error_code typeError;
        if (frameOf(folderPart + entry.path().filename().string(), frame) && entry.is_regular_file(typeError))
            frames.push_back(frame);
    }
    // A directory is listed in no specified order.
    std::sort(frames.begin(), frames.end());
    return true;
}

}  // namespace mcf
