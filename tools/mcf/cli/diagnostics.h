// Messages to standard error, each one line and naming the file concerned.
// Safe to call from worker threads: each line goes out in one write call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace mcf {

// "mcf: FILE: message"; returns kExitFailed so callers can `return reportFailure(...)`.
int reportFailure(const std::string& file, const std::string& message);

// "mcf: warning: FILE: message".
void reportWarning(const std::string& file, const std::string& message);

// "mcf: note: FILE: message", for what the user may not expect but is no fault.
void reportNote(const std::string& file, const std::string& message);

// "mcf SUBCOMMAND: message" and a pointer to the help; returns kExitUsage.
int reportUsage(const std::string& subcommand, const std::string& message);

// The C library's text for an errno value ("No such file or directory").
std::string systemErrorText(int errorNumber);

// The stream ("rb") of the regular file `path`, or null with the reason
// ("cannot open: ...") in `error`. A folder, device or FIFO is refused at
// once rather than read or waited on. `bytes`, when given, gets its length.
std::FILE* openInputFile(const std::string& path, std::string& error, std::uint64_t* bytes = nullptr);

// Standard output: writing a block, flushing, and at exit the verdict. A
// failure is remembered with its reason (stdio keeps only a flag), so the
// run can end with exit 1 and "mcf: standard output: write failed: REASON"
// rather than pass a cut-off output for success.
void writeStandardOutput(const std::string& text);
void flushStandardOutput();
// `status`, or kExitFailed when anything written to standard output was
// lost (reported here).
int finishStandardOutput(int status);

}  // namespace mcf
