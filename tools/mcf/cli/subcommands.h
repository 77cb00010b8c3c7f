// The table of mcf's subcommands. Each lives in its own cmd_*.cpp and is
// handed its words already parsed against its own options; it returns an
// ExitCode (args.h).
#pragma once

#include <string>
#include <vector>

#include "cli/args.h"

namespace mcf {

struct Subcommand {
    const char* name;
    const char* summary;  // one line for "mcf --help"
    const char* help;     // the whole "mcf NAME --help" text
    std::vector<OptionSpec> options;
    int (*run)(const Arguments& args);
};

Subcommand infoSubcommand();
Subcommand validateSubcommand();
Subcommand dumpSubcommand();
Subcommand diffSubcommand();
Subcommand fromObjSubcommand();
Subcommand toObjSubcommand();
Subcommand sampleSubcommand();
Subcommand toPc2Subcommand();
Subcommand fromPc2Subcommand();
Subcommand toMddSubcommand();
Subcommand fromMddSubcommand();
Subcommand previewSubcommand();
Subcommand viewSubcommand();
Subcommand lsSubcommand();
Subcommand cleanSubcommand();
Subcommand retimeSubcommand();

const std::vector<Subcommand>& allSubcommands();

// Runs mcf on the words after the program name; the whole program is this.
int runMcf(const std::vector<std::string>& words);

}  // namespace mcf
