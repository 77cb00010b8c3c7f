// What the sequence-converting subcommands share: reading --frames and
// --jobs, printing the failures of a run over frames, and the whole command
// line of a one-file-or-a-sequence conversion.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/frame_jobs.h"
#include "cli/output_guard.h"
#include "meshcache/sequence_record.h"

namespace mcf {

// Reads --frames (required when `required`) into `range`; `given` tells
// whether it was there. Returns kExitOk or the usage error already reported.
int readFrameRange(const char* subcommand, const Arguments& args, bool required, FrameRange& range, bool& given);

// Whether `path` names a regular file (or a link to one): a FILE rather
// than a PREFIX where a word may be either.
bool isRegularFile(const std::string& path);

// Reads --frames A-B into `range`, or without it takes the frames of the
// cache `prefix` found on disk: `stored` then holds them (ascending) and
// `range` runs from the first to the last; `stored` stays empty when
// --frames was given. Returns kExitOk, or the error already reported: a
// usage error for a bad --frames, kExitFailed when there is no --frames and
// no frame on disk.
int readFramesOrStored(const char* subcommand, const Arguments& args, const std::string& prefix, FrameRange& range,
                       std::vector<std::int32_t>& stored);

// Reads --jobs N (1 to 1024; 0 when not given) into `threads`.
int readJobCount(const char* subcommand, const Arguments& args, unsigned& threads);

// Reports each failure; kExitOk when there are none, else kExitFailed.
int reportFrameFailures(const std::vector<FrameFailure>& failures);

// Converts the file `input` to `output`; false with `failure` filled in.
using FileConversion = std::function<bool(const std::string& input, const std::string& output, FrameFailure& failure)>;

// Which side of a sequence conversion holds the frame placeholder; the other
// side is a cache prefix, PREFIX.F.mcf for frame F.
enum class PlaceholderSide {
    Input,
    Output
};

// What a conversion reads and writes, for the output checks: outputs are
// of `outputKind`, and an OUT ending in `inputExtension` is refused.
struct ConversionFormats {
    OutputKind outputKind;
    const char* inputExtension;
};

// A conversion's options with the sequence ones added: --frames and
// --partial, and where it writes caches --range and --resume.
std::vector<OptionSpec> withSequenceOptions(std::vector<OptionSpec> options, bool writesCaches);

// The help lines of --partial and --resume.
#define MCF_SEQUENCE_OPTIONS_HELP                                                                                      \
    "  --partial      write the frames whose input is there even when others\n"                                        \
    "                 are not (refused otherwise, before anything is written)\n"                                       \
    "  --resume       keep the frames already written that match the record\n"                                         \
    "                 (or pass validation where none lists them), write the\n"                                         \
    "                 rest, then seal\n"

// Runs a subcommand given as IN OUT or IN -o OUT, with --frames A-B for a
// sequence (withSequenceOptions), --jobs N, --force and --mkdir. `inputWord`
// names IN in the usage errors. Without --frames, a placeholder on either
// side takes the frames found on disk (gaps skipped): those of the input
// pattern's files, or of the input cache PREFIX. With --frames, every input
// must be there before anything is written (or --partial). A sequence of
// caches is sealed with its record (sequence_seal.h). Every output is checked (output_guard.h)
// before the first is written. `convert` must be safe to run on several
// threads.
int runFileConversion(const char* subcommand, const Arguments& args, const char* inputWord,
                      PlaceholderSide placeholderSide, const ConversionFormats& formats, const FileConversion& convert);

}  // namespace mcf
