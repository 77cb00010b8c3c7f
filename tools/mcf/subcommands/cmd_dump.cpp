// mcf dump: a whole cache file as JSON.
#include <cstdio>

#include "cli/cache_inspect.h"
#include "cli/cache_json.h"
#include "cli/diagnostics.h"
#include "cli/json_writer.h"
#include "cli/subcommands.h"

namespace mcf {

namespace {

// Turns one cache file into a single JSON object, whether or not the file can be read. run()
// inspects the file, writeDump() fills a string from the report, and the string is written out
// before the exit status is decided. A broken file therefore yields both a document and a failure.
const char kHelp[] = "Usage: mcf dump FILE\n"
                     "Writes the whole mesh cache file as one JSON object to standard output:\n"
                     "\"format\" (\"mcf-dump/1\"), \"file\", \"error\" (null, or why the file\n"
                     "could not be read), \"variant\", the \"header\" counts, \"polygonCounts\",\n"
                     "\"polygonConnects\" (vertex ids), \"uvIds\", \"points\" ([x, y, z] each, as\n"
                     "stored), \"uValues\" and \"vValues\", and the file's \"problems\" as 'mcf\n"
                     "validate' finds them. Every key is there for an unreadable file too, null\n"
                     "where the file gave no value.\n" MCF_JSON_NUMBERS_HELP "\n"
                     "Exit status: 0 when the file was read whole, 1 otherwise.\n";

// Every member is written for a file that cannot be read too, null where
// the file did not give a value.
void writeDump(JsonWriter& json, const CacheFileReport& report)
{
    // The report has several stages of success: the variant, the header and the frame each have
    // their own test below. A file with a good header and a damaged body still shows its header
    // counts.
    const meshcache::CacheFrame& frame = report.frame;
    const bool read = report.frameRead;
    beginDocument(json, "dump");
    json.key("file");
    json.value(report.path);
    writeError(json, read ? std::string() : firstProblem(report));
    writeKnown(json, "variant", report.variant != CacheVariant::Unknown, variantName(report.variant));
    json.key("header");
    if (report.headerRead) {
        json.beginObject();
        writeHeaderCounts(json, report.header);
        json.endObject();
    } else {
        json.null();
    }
    // Keeps the key in place for an unread file, with null for its value. An empty array means
    // something else: the file was read and holds no such values.
    auto array = [&](const char* name, const auto& values) {
        if (read)
            return writeInlineArray(json, name, values);
        json.key(name);
        json.null();
    };
    array("polygonCounts", frame.polygonCounts);
    array("polygonConnects", frame.polygonConnects);
    array("uvIds", frame.uvIds);
    json.key("points");
    // Written out by hand because each point becomes a small [x, y, z] array of its own, which the
    // helper above is not given.
    if (read) {
        json.beginArray();
        for (const auto& point : frame.points) {
            json.beginArray(true);
            json.value(point.x);
            json.value(point.y);
            json.value(point.z);
            json.endArray();
        }
        json.endArray();
    } else {
        json.null();
    }
    array("uValues", frame.uValues);
    array("vValues", frame.vValues);
    json.key("problems");
    json.beginArray(true);
    // A file that could not be opened has its reason in openError, apart from problems, so it is
    // added first to keep the array from missing the main cause.
    if (!report.opened)
        json.value(report.openError);
    for (const std::string& problem : report.problems)
        json.value(problem);
    json.endArray();
    json.endObject();
}

int run(const Arguments& args)
{
    if (args.positionals().size() != 1)
        return reportUsage("dump", "expects exactly one FILE");
    const std::string& path = args.positionals().front();
    const CacheFileReport report = inspectCacheFile(path);
    std::string text;
    JsonWriter json(text);
    writeDump(json, report);
    writeStandardOutput(text);
    // Success depends on the frame having been read, not on the problems list: a file read whole
    // but with problems still exits with 0. Standard output has the JSON by now in both cases.
    return report.frameRead ? kExitOk : reportFailure(path, firstProblem(report));
}

}  // namespace

Subcommand dumpSubcommand()
{
    return Subcommand{"dump", "write a cache file as JSON", kHelp, {}, run};
}

}  // namespace mcf
