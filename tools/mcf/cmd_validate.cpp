// mcf validate: every structural check, with the reason per file.
#include <cstdio>

#include "cache_inspect.h"
#include "diagnostics.h"
#include "subcommands.h"

namespace mcf {

namespace {

const char kHelp[] =
    "Usage: mcf validate FILE...\n"
    "Checks each mesh cache file:\n"
    "  - no header count is negative;\n"
    "  - the file is exactly as long as its header implies (16 + 4P + 8F + 24V\n"
    "    + 16U bytes), or is a NURBS-variant file (header 1, N, 1, 1, sections\n"
    "    0 and (0, 0), 28 + 24N bytes);\n"
    "  - no polygon size is negative and the sizes add up to the face-vertex\n"
    "    count;\n"
    "  - every vertex id names a stored point;\n"
    "  - every UV id names a stored UV or is -1 (a corner without a UV).\n"
    "Prints \"FILE: ok (mesh)\" or \"FILE: ok (nurbs)\" for a file that passes,\n"
    "and each failed check on standard error.\n"
    "\n"
    "Exit status: 0 when every file passes, 1 when any fails.\n";

// Goes through all the files even after one fails, and a later good file does not reset the
// status. With a good file, one with two problems and another good one, standard output gets two
// "ok" lines, standard error gets two messages, and the exit code is 1.
int run(const Arguments& args) {
    if (args.positionals().empty()) return reportUsage("validate", "no file given");
    int status = kExitOk;
    for (const std::string& path : args.positionals()) {
        const CacheFileReport report = inspectCacheFile(path);
        if (report.valid()) {
            std::printf("%s: ok (%s)\n", path.c_str(), variantName(report.variant));
            continue;
        }
        status = kExitFailed;
        // The reason a file did not open is kept in openError, apart from the problems list, so it
        // is reported on its own.
        if (!report.opened) {
            reportFailure(path, report.openError);
            continue;
        }
        // The code returned by reportFailure is ignored because `status` already holds the
        // failure.
        for (const std::string& problem : report.problems) reportFailure(path, problem);
    }
    return status;
}

}  // namespace

Subcommand validateSubcommand() {
    return Subcommand{"validate", "check the structure of cache files (exit 1 when any fails)", kHelp, {}, run};
}

}  // namespace mcf
