#include "cli/output_guard.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/diagnostics.h"
#include "meshcache/cache_io.h"

namespace mcf {

std::vector<OptionSpec> withOutputOptions(std::vector<OptionSpec> options)
{
    options.push_back({"force", 0, false});
    options.push_back({"mkdir", 0, false});
    return options;
}

namespace {

const char* kindName(OutputKind kind)
{
    switch (kind) {
        case OutputKind::Cache:
            return "a cache file";
        case OutputKind::Obj:
            return "an OBJ file";
        case OutputKind::Pc2:
            return "a PC2 file";
        case OutputKind::Png:
            return "a PNG image";
        case OutputKind::Html:
            return "an HTML page";
    }
    return "an output";
}

// A header whose counts agree with the file's length, as either variant.
bool looksLikeCache(const std::string& head, std::uint64_t fileSize)
{
    meshcache::CacheHeader header;
    if (!meshcache::readCacheHeader(reinterpret_cast<const unsigned char*>(head.data()), head.size(), header))
        return false;
    std::uint64_t expected = 0;
    if (!meshcache::expectedFileSize(header, expected))
        return false;
    return fileSize == expected || meshcache::variantOf(header, fileSize) == meshcache::CacheVariant::Nurbs;
}

bool startsWith(const std::string& text, const char* prefix, std::size_t length)
{
    return text.size() >= length && std::memcmp(text.data(), prefix, length) == 0;
}

// Text made of OBJ statements: every whole line is blank, a comment, or
// starts with a statement keyword. The last line of a cut-off head may be
// partial and is not judged.
bool looksLikeObj(const std::string& head, std::uint64_t fileSize)
{
    if (head.find('\0') != std::string::npos)
        return false;
    static const char* const keywords[] = {"v",    "vt",    "vn",   "vp",     "f",      "l",      "p",
                                           "o",    "g",     "s",    "usemtl", "mtllib", "cstype", "deg",
                                           "curv", "curv2", "surf", "parm",   "trim",   "hole",   "end",
                                           "bmat", "step",  "mg",   "lod",    "maplib", "usemap", "call"};
    std::size_t start = 0;
    while (start < head.size()) {
        std::size_t end = head.find('\n', start);
        if (end == std::string::npos) {
            if (head.size() < fileSize)
                break;  // cut off here
            end = head.size();
        }
        std::size_t first = start;
        while (first < end && (head[first] == ' ' || head[first] == '\t'))
            ++first;
        std::size_t wordEnd = first;
        while (wordEnd < end && !std::isspace(static_cast<unsigned char>(head[wordEnd])))
            ++wordEnd;
        const std::string word = head.substr(first, wordEnd - first);
        const bool known =
            word.empty() || word[0] == '#' ||
            std::any_of(std::begin(keywords), std::end(keywords), [&](const char* keyword) { return word == keyword; });
        if (!known)
            return false;
        start = end + 1;
    }
    return true;
}

// A page begins with its doctype or its html element, after blanks.
bool looksLikeHtml(const std::string& head)
{
    std::size_t at = head.find_first_not_of(" \t\r\n");
    if (at == std::string::npos)
        return false;
    std::string start;
    for (; at < head.size() && start.size() < 14; ++at)
        start += static_cast<char>(std::tolower(static_cast<unsigned char>(head[at])));
    return start.compare(0, 14, "<!doctype html") == 0 || start.compare(0, 5, "<html") == 0;
}

std::string readHead(const std::string& path)
{
    std::string head(4096, '\0');
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr)
        return std::string();
    head.resize(std::fread(&head[0], 1, head.size(), stream));
    std::fclose(stream);
    return head;
}

std::string folderOf(const std::string& path)
{
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

}  // namespace

bool endsWithIgnoringCase(const std::string& text, const char* suffix)
{
    const std::size_t length = std::strlen(suffix);
    if (text.size() < length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const auto a = static_cast<unsigned char>(text[text.size() - length + i]);
        const auto b = static_cast<unsigned char>(suffix[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

bool looksLikeKind(OutputKind kind, const std::string& head, std::uint64_t fileSize)
{
    switch (kind) {
        case OutputKind::Cache:
            return looksLikeCache(head, fileSize);
        case OutputKind::Obj:
            return looksLikeObj(head, fileSize);
        case OutputKind::Pc2:
            return startsWith(head, "POINTCACHE2\0", 12);
        case OutputKind::Png:
            return startsWith(head, "\x89PNG\r\n\x1a\n", 8);
        case OutputKind::Html:
            return looksLikeHtml(head);
    }
    return false;
}

OutputGuard::OutputGuard(const char* subcommand, OutputKind kind, const Arguments& args)
    : subcommand_(subcommand), kind_(kind), force_(args.has("force")), makeFolders_(args.has("mkdir"))
{}

void OutputGuard::addInput(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return;
    inputs_.insert(Input{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), path});
}

int OutputGuard::checkOutputWord(const std::string& outputWord, const char* inputExtension) const
{
    if (!endsWithIgnoringCase(outputWord, inputExtension))
        return kExitOk;
    return reportUsage(subcommand_, "refusing to write '" + outputWord + "': a name ending in " + inputExtension +
                                        " is an input's (are the arguments swapped?)");
}

std::string OutputGuard::refusal(const std::string& path) const
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::string();  // nothing there to lose
    const auto same = inputs_.find(
        Input{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), std::string()});
    if (same != inputs_.end()) {
        return same->path == path ? "it is also an input" : "it is the same file as the input '" + same->path + "'";
    }
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    // A device holds no file to lose; what the writer refuses (a FIFO, a
    // socket) it reports itself.
    if (!S_ISREG(info.st_mode) || info.st_size == 0 || force_)
        return std::string();
    if (looksLikeKind(kind_, readHead(path), static_cast<std::uint64_t>(info.st_size)))
        return std::string();
    return std::string("it exists and is not ") + kindName(kind_) + " (--force overwrites it)";
}

int OutputGuard::checkOutputs(std::int64_t count, const std::function<std::string(std::int64_t)>& outputName) const
{
    std::string firstRefused, firstReason;
    std::int64_t refused = 0;
    std::set<std::string> folders;
    std::vector<std::string> missingFolders;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string name = outputName(i);
        const std::string folder = folderOf(name);
        if (folders.insert(folder).second) {
            std::error_code error;
            const auto status = std::filesystem::status(folder, error);
            if (!std::filesystem::exists(status)) {
                missingFolders.push_back(folder);
            } else if (!std::filesystem::is_directory(status)) {
                return reportFailure(folder, "is not a folder");
            }
        }
        const std::string reason = refusal(name);
        if (reason.empty())
            continue;
        if (refused++ == 0) {
            firstRefused = name;
            firstReason = reason;
        }
    }
    if (refused > 0) {
        std::string message = "refusing to write '" + firstRefused + "': " + firstReason;
        if (refused > 1)
            message += " (and " + std::to_string(refused - 1) + " more outputs refused)";
        return reportUsage(subcommand_, message);
    }
    for (const std::string& folder : missingFolders) {
        if (!makeFolders_)
            return reportFailure(folder, "no such folder (--mkdir creates it)");
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            return reportFailure(folder, "cannot create the folder: " + error.message());
    }
    return kExitOk;
}

}  // namespace mcf
