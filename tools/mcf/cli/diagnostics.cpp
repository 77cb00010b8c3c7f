/*
 * Builds each message as one string, puts it on standard error and, for failures and usage errors,
 * returns the exit code that goes with it. Standard output takes a second path: writes and flushes
 * record the first failure in one shared atomic. finishStandardOutput reads that atomic after a
 * last flush, so it has to run once nothing more will be written.
 */
#include "cli/diagnostics.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "cli/args.h"
#include "meshcache/frame_file.h"

namespace mcf {

namespace {

// The errno of the first failed write to standard output; 0 when none
// failed, -1 when one failed for a reason not known.
std::atomic<int> standardOutputError{0};

void noteStandardOutputFailure(int cause)
{
    int none = 0;
    // The exchange succeeds only while the stored value is still 0, so a later failure with
    // another errno cannot replace the first cause.
    standardOutputError.compare_exchange_strong(none, cause > 0 ? cause : -1);
}

void writeLine(const std::string& line)
{
    // Joined first, so that the text and its newline go to fwrite together and no other thread's
    // message lands between them.
    const std::string withNewline = line + "\n";
    std::fwrite(withNewline.data(), 1, withNewline.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

int reportFailure(const std::string& file, const std::string& message)
{
    writeLine("mcf: " + file + ": " + message);
    return kExitFailed;
}

void reportWarning(const std::string& file, const std::string& message)
{
    writeLine("mcf: warning: " + file + ": " + message);
}

void reportNote(const std::string& file, const std::string& message)
{
    writeLine("mcf: note: " + file + ": " + message);
}

int reportUsage(const std::string& subcommand, const std::string& message)
{
    writeLine("mcf " + subcommand + ": " + message + "\nTry 'mcf " + subcommand + " --help'.");
    return kExitUsage;
}

std::string systemErrorText(int errorNumber)
{
    // Not strerror: its buffer may be shared between the worker threads.
    return std::generic_category().message(errorNumber);
}

void writeStandardOutput(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        noteStandardOutputFailure(errno);
}

void flushStandardOutput()
{
    if (std::fflush(stdout) != 0)
        noteStandardOutputFailure(errno);
}

int finishStandardOutput(int status)
{
    flushStandardOutput();
    // The stream's flag also covers a failed write that went to stdout without
    // writeStandardOutput. The 0 is stored as -1, unless a cause is already there.
    if (std::ferror(stdout) != 0)
        noteStandardOutputFailure(0);
    const int cause = standardOutputError.load();
    if (cause == 0)
        return status;
    reportFailure("standard output", cause > 0 ? "write failed: " + systemErrorText(cause) : "write failed");
    // A run that had already failed keeps its own code; only a success is turned into a failure.
    return status == kExitOk ? kExitFailed : status;
}

std::FILE* openInputFile(const std::string& path, std::string& error, std::uint64_t* bytes)
{
    meshcache::FileOpenResult opened;
    std::FILE* stream = meshcache::openFrameFile(path, opened);
    if (stream == nullptr) {
        error = opened.error == meshcache::FileOpenError::NotRegularFile
                    ? std::string("cannot open: not a regular file")
                    : "cannot open: " + systemErrorText(opened.systemError);
        return nullptr;
    }
    if (bytes != nullptr)
        *bytes = opened.bytes;
    return stream;
}

}  // namespace mcf
