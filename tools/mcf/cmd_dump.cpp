// mcf dump: a whole cache file as JSON.
#include <cstdio>

#include "cache_inspect.h"
#include "cache_json.h"
#include "diagnostics.h"
#include "json_writer.h"
#include "subcommands.h"

namespace mcf {

namespace {

const char kHelp[] =
    "Usage: mcf dump FILE\n"
    "Writes the whole mesh cache file as one JSON object to standard output:\n"
    "the header counts, \"polygonCounts\", \"polygonConnects\" (vertex ids),\n"
    "\"uvIds\", \"points\" ([x, y, z] each, as stored), \"uValues\" and\n"
    "\"vValues\", and the file's \"problems\" as 'mcf validate' finds them.\n"
    "Numbers are written so that they read back exactly.\n"
    "\n"
    "Exit status: 0 when the file was read whole, 1 otherwise.\n";

int run(const Arguments& args) {
    if (args.positionals().size() != 1) return reportUsage("dump", "expects exactly one FILE");
    const std::string& path = args.positionals().front();
    const CacheFileReport report = inspectCacheFile(path);
    // Tests frameRead rather than valid(): a file that was read whole but breaks a rule is still
    // dumped, with its faults listed under "problems", and the exit code stays 0.
    if (!report.frameRead) return reportFailure(path, firstProblem(report));

    const meshcache::CacheFrame& frame = report.frame;
    // The whole document is gathered in this string and handed over in one call at the end, so the
    // memory needed grows with the cache. The writer fills the string as it goes, so the string
    // has to outlive it.
    std::string text;
    JsonWriter json(text);
    json.beginObject();
    json.key("file");
    json.value(path);
    json.key("variant");
    json.value(variantName(report.variant));
    json.key("header");
    json.beginObject();
    writeHeaderCounts(json, report.header);
    json.endObject();
    writeInlineArray(json, "polygonCounts", frame.polygonCounts);
    writeInlineArray(json, "polygonConnects", frame.polygonConnects);
    writeInlineArray(json, "uvIds", frame.uvIds);
    json.key("points");
    json.beginArray();
    // Written out by hand because each element is itself an array of three numbers. A point's w is
    // left out.
    for (const auto& point : frame.points) {
        json.beginArray(true);
        json.value(point.x);
        json.value(point.y);
        json.value(point.z);
        json.endArray();
    }
    json.endArray();
    writeInlineArray(json, "uValues", frame.uValues);
    writeInlineArray(json, "vValues", frame.vValues);
    writeInlineArray(json, "problems", report.problems);
    json.endObject();
    writeStandardOutput(text);
    // The code says only that the file was read; whether the text reached standard output is left
    // to finishStandardOutput, through which runMcf passes this value.
    return kExitOk;
}

}  // namespace

Subcommand dumpSubcommand() { return Subcommand{"dump", "write a cache file as JSON", kHelp, {}, run}; }

}  // namespace mcf
