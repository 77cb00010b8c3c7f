// The small argument parser shared by the subcommands.
//
// Options are long ("--frames 1-24", "--frames=1-24"), some with a one-letter
// short form ("-o OUT"). An option that takes a value always takes the next
// argument, even when it starts with '-', so "--frame -3" and "--frames -3-5"
// work. "--" ends the options; "-h" and "--help" are always accepted.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mcf {

enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,  // invalid or failed data, or an output that could not be written
    kExitUsage = 2,
};

struct OptionSpec {
    const char* longName;  // without the dashes: "frames"
    char shortName;        // 'o' for -o, 0 for none
    bool takesValue;
};

class Arguments {
public:
    const std::vector<std::string>& positionals() const { return positionals_; }
    bool has(const std::string& longName) const { return values_.count(longName) != 0; }
    // The option's value; null when it was not given (or takes no value).
    const std::string* value(const std::string& longName) const;
    bool helpRequested() const { return help_; }

private:
    friend bool parseArguments(const std::vector<std::string>&, const std::vector<OptionSpec>&, Arguments&,
                               std::string&);
    std::vector<std::string> positionals_;
    std::map<std::string, std::string> values_;  // flags map to ""
    bool help_ = false;
};

// Parses `args` (the words after the subcommand). Refuses unknown options,
// a missing value and an option given twice, with a one-line reason.
bool parseArguments(const std::vector<std::string>& args, const std::vector<OptionSpec>& options, Arguments& out,
                    std::string& error);

// A whole decimal int32: optional sign, digits, nothing else.
bool parseInt32(const std::string& text, std::int32_t& value);

// An inclusive range of frames.
struct FrameRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int64_t count() const { return std::int64_t{last} - first + 1; }
};

// "A-B" or a single frame "A". Either end may be negative, each with its own
// leading '-': "-3-5" is -3 to 5, "-5--3" is -5 to -3. The separator is the
// first '-' after A's digits. Requires A <= B.
bool parseFrameRange(const std::string& text, FrameRange& range);

}  // namespace mcf
