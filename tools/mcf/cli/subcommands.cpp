/*
 * Dispatches a command line: the first word picks a row of a fixed table, the remaining words are
 * parsed against that row's options, and the row's function runs on the result. The printed list
 * of subcommands comes from the same table, so a row added there becomes both listed and
 * reachable. The exit code of each path passes through finishStandardOutput before it becomes the
 * program's own.
 */
#include "cli/subcommands.h"

#include <cstdio>
#include <new>

#include "cli/diagnostics.h"
#include "cli/output_guard.h"

namespace mcf {

const std::vector<Subcommand>& allSubcommands()
{
    // Built once, on the first call, so the returned reference stays good for later callers. The
    // order of the rows is the order in which the overview lists them.
    static const std::vector<Subcommand> table = {
        infoSubcommand(),    validateSubcommand(), dumpSubcommand(),    diffSubcommand(),
        fromObjSubcommand(), toObjSubcommand(),    sampleSubcommand(),  toPc2Subcommand(),
        fromPc2Subcommand(), toMddSubcommand(),    fromMddSubcommand(), previewSubcommand(),
        viewSubcommand(),    lsSubcommand(),       cleanSubcommand(),   retimeSubcommand(),
    };
    return table;
}

namespace {

void printOverview(std::FILE* out)
{
    std::fputs("Usage: mcf SUBCOMMAND [ARGS...]\n"
               "  or:  mcf --version\n"
               "Inspects, validates, converts and previews mesh cache files (.mcf).\n\n"
               "Subcommands:\n",
               out);
    for (const Subcommand& subcommand : allSubcommands()) {
        std::fprintf(out, "  %-10s %s\n", subcommand.name, subcommand.summary);
    }
    std::fputs("\n'mcf SUBCOMMAND --help' describes one; 'mcf --version' prints the version.\n"
               "Exit codes: 0 success, 1 invalid or failed data (or standard output could\n"
               "not be written), 2 wrong usage.\n",
               out);
}

int runParsed(const Subcommand& subcommand, const std::vector<std::string>& words)
{
    Arguments args;
    std::string error;
    if (!parseArguments(words, subcommand.options, args, error))
        return reportUsage(subcommand.name, error);
    // Answered before applyOutputOptions and run, so asking for help neither changes a setting nor
    // starts any work.
    if (args.helpRequested()) {
        std::fputs(subcommand.help, stdout);
        return kExitOk;
    }
    applyOutputOptions(args);
    return subcommand.run(args);
}

int runWords(const std::vector<std::string>& words)
{
    if (words.empty()) {
        printOverview(stderr);
        return kExitUsage;
    }
    const std::string& name = words.front();
    if (name == "-h" || name == "--help" || name == "help") {
        // "help dump" is rerun as "dump --help". The recursion ends even for "help help": it
        // becomes "help --help", then "--help --help", which prints the overview.
        if (name == "help" && words.size() > 1)
            return runWords({words[1], "--help"});
        printOverview(stdout);
        return kExitOk;
    }
    if (name == "--version" || name == "-V") {
        std::printf("mcf %s\n", MCF_VERSION);
        return kExitOk;
    }
    for (const Subcommand& subcommand : allSubcommands()) {
        if (name != subcommand.name)
            continue;
        try {
            // The name itself is dropped; begin() + 1 is valid because the empty command line has
            // already returned.
            return runParsed(subcommand, std::vector<std::string>(words.begin() + 1, words.end()));
        } catch (const std::bad_alloc&) {
            // Counts in a file can ask for more than the machine has; that is
            // bad data, not a crash.
            std::fputs("mcf: out of memory\n", stderr);
            return kExitFailed;
        }
    }
    std::fprintf(stderr, "mcf: unknown subcommand '%s'\n", name.c_str());
    printOverview(stderr);
    return kExitUsage;
}

}  // namespace

int runMcf(const std::vector<std::string>& words)
{
    return finishStandardOutput(runWords(words));
}

}  // namespace mcf
