/*
 * Decides whether the outputs of a run may be written, so that an input or an unrelated file is
 * not overwritten by mistake. The guard is given the inputs first and remembers their device and
 * inode numbers; checkOutputs then puts every output name to refusal and creates missing folders
 * only when none was refused. To judge an existing file, refusal tests its first 4096 bytes and
 * its length, or for OBJ, which has no signature, feeds the text to an ObjTextJudge until that
 * reaches a verdict.
 */
#include "cli/output_guard.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/diagnostics.h"
#include "meshcache/atomic_file.h"
#include "meshcache/cache_io.h"
#include "meshcache/mdd.h"
#include "meshcache/pc2.h"

namespace mcf {

// force and mkdir are read by OutputGuard's constructor, no-sync by applyOutputOptions; the names
// have to match there.
std::vector<OptionSpec> withOutputOptions(std::vector<OptionSpec> options)
{
    options.push_back({"force", 0, false});
    options.push_back({"mkdir", 0, false});
    options.push_back({"no-sync", 0, false});
    return options;
}

// Sets a default within the library instead of handing options to each writer, so it has to run
// before the writes it is meant for. Without --no-sync the default stays as it is.
void applyOutputOptions(const Arguments& args)
{
    if (args.has("no-sync")) {
        meshcache::FileWriteOptions options;
        options.durable = false;
        meshcache::setDefaultFileWriteOptions(options);
    }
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
        case OutputKind::Mdd:
            return "an MDD file";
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
    // A length that misses the expected one still passes when variantOf takes the file for the
    // NURBS variant.
    return fileSize == expected || meshcache::variantOf(header, fileSize) == meshcache::CacheVariant::Nurbs;
}

bool startsWith(const std::string& text, const char* prefix, std::size_t length)
{
    // The size test comes first so that memcmp does not read past a short text.
    return text.size() >= length && std::memcmp(text.data(), prefix, length) == 0;
}

// Whole words in their exact case: "v" matches, "V" and "vertex" do not.
bool isObjKeyword(const std::string& word)
{
    static const char* const keywords[] = {"v",    "vt",    "vn",   "vp",     "f",      "l",      "p",
                                           "o",    "g",     "s",    "usemtl", "mtllib", "cstype", "deg",
                                           "curv", "curv2", "surf", "parm",   "trim",   "hole",   "end",
                                           "bmat", "step",  "mg",   "lod",    "maplib", "usemap", "call"};
    return std::any_of(std::begin(keywords), std::end(keywords), [&](const char* keyword) { return word == keyword; });
}

}  // namespace

// The text may come in blocks cut anywhere, since the word, line and continuation state live in
// members. Carriage returns are dropped, so a '\' before "\r\n" still counts as the last character
// of its line. Once there is a verdict, further bytes are ignored.
void ObjTextJudge::feed(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size && verdict_ == Verdict::Undecided; ++i) {
        const char c = bytes[i];
        ++judged_;
        if (c == '\0') {
            decide(Verdict::NotObj, "it holds a NUL byte, which no OBJ text does");
        } else if (c == '\n') {
            endLine();
        } else if (c != '\r') {
            take(c);
        }
    }
}

// For the true end of the text only. It closes a last line that has no newline, which may itself
// bring the verdict; after that one statement is enough for OBJ, however short the text.
void ObjTextJudge::finish()
{
    if (verdict_ != Verdict::Undecided)
        return;
    if (!lineEmpty_)
        endLine();
    if (verdict_ == Verdict::Undecided && statementSeen_)
        decide(Verdict::Obj, "");
    if (verdict_ == Verdict::Undecided)
        decide(Verdict::NotObj, "it holds no OBJ statement, only comments and blank lines");
}

void ObjTextJudge::take(char c)
{
    lineEmpty_ = false;
    const bool blank = c == ' ' || c == '\t' || c == '\f' || c == '\v';
    // Blanks are left out, so a '\' followed by trailing spaces still continues the statement.
    if (!blank)
        lastOfLine_ = c;
    if (continuation_ || wordDone_)
        return;  // only a statement's first word is judged
    if (blank) {
        // With no word begun yet these are leading blanks, which are skipped.
        if (!word_.empty())
            endWord();
        return;
    }
    word_ += c;
    // The limit stops a long run without blanks, as binary data may have, from growing word_
    // without end: the 17th character ends it, and the longest keyword has six.
    if (word_[0] == '#' || word_.size() > 16)
        endWord();  // a comment, or longer than any keyword
}

void ObjTextJudge::endWord()
{
    wordDone_ = true;
    // A comment counts neither for nor against OBJ; statementSeen_ stays as it was.
    if (word_[0] == '#')
        return;
    if (isObjKeyword(word_)) {
        statementSeen_ = true;
        return;
    }
    decide(Verdict::NotObj,
           "line " + std::to_string(line_) + " starts with '" + word_.substr(0, 16) + "', which is no OBJ statement");
}

void ObjTextJudge::endLine()
{
    // A word that runs up to the line's end, such as "end" alone on its line, has met no blank and
    // is judged here, before the state is cleared. In a continued line nothing is judged: after "f
    // 1 2 \" the next line may start with 3.
    if (!continuation_ && !wordDone_ && !word_.empty())
        endWord();
    // A statement continued with '\' goes on in the next line, whatever
    // that line starts with.
    continuation_ = !lineEmpty_ && lastOfLine_ == '\\';
    word_.clear();
    wordDone_ = false;
    lineEmpty_ = true;
    lastOfLine_ = '\0';
    // Moved on only after endWord, whose message names the line just read.
    ++line_;
    // A statement, and the first few kilobytes all OBJ: enough to tell.
    if (verdict_ == Verdict::Undecided && statementSeen_ && judged_ >= kEnoughBytes)
        decide(Verdict::Obj, "");
}

void ObjTextJudge::decide(Verdict verdict, std::string reason)
{
    verdict_ = verdict;
    reason_ = std::move(reason);
}

namespace {

// A page begins with its doctype or its html element, after blanks.
bool looksLikeHtml(const std::string& head)
{
    std::size_t at = head.find_first_not_of(" \t\r\n");
    if (at == std::string::npos)
        return false;
    std::string start;
    // Fourteen characters are the length of the longer of the two prefixes. Lower case, because
    // HTML ignores case in both. A shorter start compares as unequal, since compare clips the
    // length to what is there.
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
    // Cut to the bytes read, so that a short file is not judged with zero bytes behind it. A file
    // that cannot be opened gives an empty head.
    head.resize(std::fread(&head[0], 1, head.size(), stream));
    std::fclose(stream);
    return head;
}

// Reads as much of the file as the verdict needs: "" for an OBJ file,
// else why not.
std::string whyNotObj(const std::string& path)
{
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr)
        return "it cannot be read: " + systemErrorText(errno);
    ObjTextJudge judge;
    std::vector<char> block(65536);
    std::size_t got = 0;
    // The verdict is tested before the read, so a long OBJ file is not read further than needed.
    while (judge.verdict() == ObjTextJudge::Verdict::Undecided &&
           (got = std::fread(block.data(), 1, block.size(), stream)) > 0) {
        judge.feed(block.data(), got);
    }
    const bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    // Tested before finish, which would otherwise judge the part read so far as if it were the
    // whole file.
    if (failed)
        return "it cannot be read";
    judge.finish();
    return judge.verdict() == ObjTextJudge::Verdict::Obj ? std::string() : judge.reason();
}

std::string folderOf(const std::string& path)
{
    // A bare name such as "out.obj" has an empty parent, which stands for the current folder;
    // "a/out.obj" gives "a".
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
        // Counted from the end: "A.OBJ" against ".obj" starts at 5 - 4 = 1. tolower is defined
        // only for values of unsigned char and EOF, hence the casts.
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
        case OutputKind::Obj: {
            ObjTextJudge judge;
            judge.feed(head.data(), head.size());
            // Only a head that holds the whole file may be finished. Otherwise a word cut by the
            // end of the head, "usem" for "usemtl", would be judged as complete and refused.
            if (head.size() >= fileSize)
                judge.finish();
            // Cut off before a verdict: OBJ so far, once a statement was seen.
            return judge.verdict() == ObjTextJudge::Verdict::Obj ||
                   (judge.verdict() == ObjTextJudge::Verdict::Undecided && judge.statementSeen());
        }
        case OutputKind::Pc2:
            return meshcache::startsAsPc2(reinterpret_cast<const unsigned char*>(head.data()), head.size());
        case OutputKind::Mdd:
            return meshcache::countsAgreeWithMddSize(reinterpret_cast<const unsigned char*>(head.data()), head.size(),
                                                     fileSize);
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
    // An input that is not there has no identity to compare, so it is left out without a message.
    if (::stat(path.c_str(), &info) != 0)
        return;
    inputs_.insert(Input{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), path});
}

// Does not look at force_, so --force does not lift this refusal.
int OutputGuard::checkOutputWord(const std::string& outputWord, const char* inputExtension) const
{
    if (!endsWithIgnoringCase(outputWord, inputExtension))
        return kExitOk;
    return reportUsage(subcommand_, "refusing to write '" + outputWord + "': a name ending in " + inputExtension +
                                        " is an input's (are the arguments swapped?)");
}

// Returns the reason, or an empty string when the path may be written. The order of the tests
// carries the rules: inputs and folders are refused before force_ is looked at, so --force lifts
// only the refusal of a file of another kind.
std::string OutputGuard::refusal(const std::string& path) const
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::string();  // nothing there to lose
    // stat follows symbolic links, so a link to an input or another spelling of its path is found
    // too. The key has no path, so the lookup depends on the set's order leaving the path out of
    // account.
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
    if (kind_ == OutputKind::Obj) {
        const std::string why = whyNotObj(path);
        return why.empty() ? why : "it exists and is not an OBJ file: " + why + " (--force overwrites it)";
    }
    if (looksLikeKind(kind_, readHead(path), static_cast<std::uint64_t>(info.st_size)))
        return std::string();
    return std::string("it exists and is not ") + kindName(kind_) + " (--force overwrites it)";
}

// Looks at all outputs before anything is created, so a refusal of the last name leaves no new
// folders behind. A path that exists but is not a folder ends the check at once.
int OutputGuard::checkOutputs(std::int64_t count, const std::function<std::string(std::int64_t)>& outputName) const
{
    std::string firstRefused, firstReason;
    std::int64_t refused = 0;
    std::set<std::string> folders;
    std::vector<std::string> missingFolders;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string name = outputName(i);
        const std::string folder = folderOf(name);
        // insert reports true only for a new name, so a thousand frames in one folder cost one
        // look at it.
        if (folders.insert(folder).second) {
            std::error_code error;
            // With an error code the call does not throw; a folder that cannot be examined comes
            // out as not existing and joins the missing ones.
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
        // Only the first refusal is kept in words, the rest are counted: five refused outputs end
        // in "(and 4 more outputs refused)".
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
        // Creates missing parents as well. Making "a/b" thus makes "a", and a later turn for "a"
        // finds it there and sets no error, which is why the error code is tested and not the
        // return value.
        std::filesystem::create_directories(folder, error);
        if (error)
            return reportFailure(folder, "cannot create the folder: " + error.message());
    }
    return kExitOk;
}

}  // namespace mcf
