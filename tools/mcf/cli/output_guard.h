// The checks every writing subcommand makes before it touches anything, so
// that a swapped or mistyped command line never costs a file:
//   - an output that is the same file as one of the run's inputs (the same
//     device and inode, so also through symbolic or hard links);
//   - an OUT word (file, prefix or pattern) ending in the extension of the
//     format being read: "from-obj one.mcf anim.0002.obj" has its
//     arguments swapped;
//   - an output that exists and is not of the kind being written (an OBJ
//     where a cache file would go), unless --force. An empty file or a
//     character device (/dev/null) holds nothing to lose and is never
//     refused here; the writer refuses a FIFO, socket or block device.
// Each is a usage error: exit 2, nothing created. Then every folder the
// outputs go into must exist, one error naming it otherwise (exit 1);
// --mkdir creates them instead.
//
// Use: construct with the subcommand's arguments, add every input the run
// reads, then check the OUT word and all output names, all before the
// first write.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/args.h"

namespace mcf {

enum class OutputKind {
    Cache,
    Obj,
    Pc2,
    Mdd,
    Png,
    Html
};

// A writing subcommand's options with --force, --mkdir and --no-sync added.
std::vector<OptionSpec> withOutputOptions(std::vector<OptionSpec> options);

// What of those options holds for the whole run (--no-sync: every file
// written skips the flushes to disk). Called once the command line is
// parsed, before anything is written.
void applyOutputOptions(const Arguments& args);

// The help lines for those options, to splice into a help text.
#define MCF_OUTPUT_OPTIONS_HELP                                                                                        \
    "  --force        overwrite an existing output that is not of the kind\n"                                          \
    "                 being written (refused otherwise)\n"                                                             \
    "  --mkdir        create missing output folders (an error otherwise)\n"                                            \
    "  --no-sync      for scratch work: do not wait for each output to reach\n"                                        \
    "                 the disk. A system crash soon after may leave an output\n"                                       \
    "                 missing or empty, never a mix of old and new\n"                                                  \
    "                 (durable writes are the default)\n"

class OutputGuard {
public:
    OutputGuard(const char* subcommand, OutputKind kind, const Arguments& args);

    // A file the run reads. One that does not exist is skipped: no output
    // can be it, and the run reports it when it gets there.
    void addInput(const std::string& path);

    // The extension rule on OUT as the user gave it; `inputExtension` is
    // ".obj", ".mcf" or ".pc2", compared without regard to case. Returns
    // kExitOk or the usage error already reported.
    int checkOutputWord(const std::string& outputWord, const char* inputExtension) const;

    // The same-file and kind rules on the names outputName(0 .. count-1),
    // then their folders. Returns kExitOk, or the error already reported.
    int checkOutputs(std::int64_t count, const std::function<std::string(std::int64_t)>& outputName) const;
    int checkOutput(const std::string& output) const
    {
        return checkOutputs(1, [&](std::int64_t) { return output; });
    }

    // Why `path` may not be written, or "" when it may (no folder check).
    // For the tests and for callers that check a name at a time.
    std::string refusal(const std::string& path) const;

private:
    const char* subcommand_;
    OutputKind kind_;
    bool force_;
    bool makeFolders_;
    struct Input {
        std::uint64_t device;
        std::uint64_t inode;
        std::string path;
        bool operator<(const Input& other) const
        {
            return std::make_pair(device, inode) < std::make_pair(other.device, other.inode);
        }
    };
    std::set<Input> inputs_;
};

// Whether text is OBJ, judged as it comes: it is when it holds at least one
// OBJ statement, and every line up to that one and through the first few
// kilobytes is blank, a comment, a statement or the continuation of one
// ('\' at a line's end). Anything else (a NUL, a line such as "echo") says
// it is not, with the line named.
class ObjTextJudge {
public:
    enum class Verdict {
        Undecided,
        Obj,
        NotObj
    };
    void feed(const char* bytes, std::size_t size);
    void finish();  // the end of the file: undecided becomes a verdict
    Verdict verdict() const { return verdict_; }
    bool statementSeen() const { return statementSeen_; }
    const std::string& reason() const { return reason_; }  // why not, for NotObj

private:
    static constexpr std::uint64_t kEnoughBytes = 4096;
    void take(char c);
    void endWord();
    void endLine();
    void decide(Verdict verdict, std::string reason);

    Verdict verdict_ = Verdict::Undecided;
    std::string reason_;
    std::string word_;  // the line's first word, so far
    bool wordDone_ = false;
    bool lineEmpty_ = true;
    bool continuation_ = false;  // this line continues the one before
    char lastOfLine_ = '\0';     // its last character that is not blank
    bool statementSeen_ = false;
    std::uint64_t line_ = 1;
    std::uint64_t judged_ = 0;
};

// Whether `text` ends in `suffix` (".mcf" and the like), regardless of case.
bool endsWithIgnoringCase(const std::string& text, const char* suffix);

// Whether the first bytes of a file of `fileSize` bytes are those of the
// kind (a cache's header agreeing with the size, a PC2 or PNG signature,
// OBJ text as ObjTextJudge has it, a statement among them). `head` is at
// most the first 4096 bytes; the guard itself judges an OBJ file as far as
// the verdict needs.
bool looksLikeKind(OutputKind kind, const std::string& head, std::uint64_t fileSize);

}  // namespace mcf
