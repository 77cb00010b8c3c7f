// mcf clean: removes what interrupted writes of a cache left behind.
#include <cerrno>
#include <cstdio>

#include "cli/diagnostics.h"
#include "sequences/leftovers.h"
#include "meshcache/frame_scan.h"
#include "sequences/sequence_listing.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

const char kHelp[] = "Usage: mcf clean [--dry-run] PREFIX|FOLDER...\n"
                     "Removes the temporary files that interrupted writes of PREFIX.F.mcf left\n"
                     "beside them ('.NAME.F.mcf.tmpXXXXXX'), or every leftover temporary file\n"
                     "of FOLDER, as 'mcf ls' lists them. Only what the writer could have left\n"
                     "goes: a name it makes (its last character checks the rest) holding the\n"
                     "start of what it was writing (a cache header, OBJ 'v' lines, a PC2, PNG\n"
                     "or page signature), or nothing; any other is listed as 'not ours, kept'.\n"
                     "Even then a file is removed only when no running process has it open\n"
                     "and it was last written more than a minute ago; the others are named\n"
                     "with the reason they stay. Frame files are never touched.\n"
                     "\n"
                     "  --dry-run   name what would be removed, and remove nothing\n"
                     "\n"
                     "Exit status: 0 when every PREFIX or FOLDER could be looked at and every\n"
                     "removable file was removed (leftovers that stay are not failures), 1\n"
                     "otherwise, 2 on wrong usage.\n";

// Works in two passes: each word is first turned into paths of temporary files, then
// inspectLeftovers takes them all in one call and the loop acts on each result. A failure is kept
// in status and the run goes on, so one bad word or file does not hold up the rest.
int run(const Arguments& args)
{
    if (args.positionals().empty())
        return reportUsage("clean", "no PREFIX or FOLDER given");
    const bool dryRun = args.has("dry-run");
    int status = kExitOk;
    std::vector<std::string> paths;
    for (const std::string& word : args.positionals()) {
        // Scanned as a prefix even when the word turns out to be a folder, because namesFolder
        // needs this scan to decide.
        const meshcache::FrameScan scan = meshcache::scanFrames(word);
        if (namesFolder(word, scan)) {
            const meshcache::FolderScan listing = meshcache::scanFolder(word);
            if (!listing.listed) {
                status = reportFailure(word, "cannot list the folder: " + listing.error);
                continue;
            }
            paths.insert(paths.end(), listing.temporaryFiles.begin(), listing.temporaryFiles.end());
            continue;
        }
        // Tested only after the folder case, so a word that names a folder is not refused for a
        // failed prefix scan.
        if (!scan.listed) {
            status = reportFailure(word, "cannot list its folder: " + scan.error);
            continue;
        }
        paths.insert(paths.end(), scan.temporaryFiles.begin(), scan.temporaryFiles.end());
    }
    for (const Leftover& leftover : inspectLeftovers(paths)) {
        // Only a file that was found can be called not ours; one that was not found goes on to the
        // removable test.
        if (leftover.found && !leftover.ours) {
            std::printf("not ours, kept %s: %s\n", leftover.path.c_str(), whyKept(leftover).c_str());
            continue;
        }
        // A leftover that stays is no failure, so status is left alone here and in the case above.
        if (!leftover.removable()) {
            std::printf("kept %s: %s\n", leftover.path.c_str(), whyKept(leftover).c_str());
            continue;
        }
        // Placed after both tests for keeping, so that a dry run names the files a real run would
        // go on to remove.
        if (dryRun) {
            std::printf("would remove %s\n", leftover.path.c_str());
            continue;
        }
        if (std::remove(leftover.path.c_str()) != 0) {
            // errno is read right after the failed remove, before another call can change it.
            status = reportFailure(leftover.path, "cannot remove: " + systemErrorText(errno));
            continue;
        }
        std::printf("removed %s\n", leftover.path.c_str());
    }
    return status;
}

}  // namespace

Subcommand cleanSubcommand()
{
    // run only asks whether dry-run is present, so the option is declared without a value.
    return Subcommand{
        "clean", "remove leftover temporary files of interrupted writes", kHelp, {{"dry-run", 0, false}}, run};
}

}  // namespace mcf
