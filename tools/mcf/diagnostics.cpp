/*
 * Words the tool's messages on standard error. Failures and usage errors return the matching exit
 * code, so a caller can report and return in one statement; warnings and notes return nothing, as
 * they leave the result alone.
 */
#include "diagnostics.h"

#include <cstdio>
#include <system_error>

#include "args.h"

namespace mcf {

namespace {

void writeLine(const std::string& line) {
    // Text and newline go out in a single fwrite, so messages from several threads do not break
    // into each other's lines.
    const std::string withNewline = line + "\n";
    std::fwrite(withNewline.data(), 1, withNewline.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

int reportFailure(const std::string& file, const std::string& message) {
    writeLine("mcf: " + file + ": " + message);
    return kExitFailed;
}

void reportWarning(const std::string& file, const std::string& message) {
    writeLine("mcf: warning: " + file + ": " + message);
}

void reportNote(const std::string& file, const std::string& message) {
    writeLine("mcf: note: " + file + ": " + message);
}

int reportUsage(const std::string& subcommand, const std::string& message) {
    writeLine("mcf " + subcommand + ": " + message + "\nTry 'mcf " + subcommand + " --help'.");
    return kExitUsage;
}

std::string systemErrorText(int errorNumber) {
    // Not strerror: its buffer may be shared between the worker threads.
    return std::generic_category().message(errorNumber);
}

}  // namespace mcf
