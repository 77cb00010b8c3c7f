/*
 * Parses an OBJ into a cache frame, then turns what the parser counted on the way into messages
 * for the user. A parse failure goes back through `failure` and nothing else is said. After a
 * success the parser's own warnings come first, then the note on merged objects, then the one on
 * loose geometry. isObjFile is the cheaper question a caller can ask beforehand, and it never
 * parses.
 */
#include "formats/obj_input.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/diagnostics.h"
#include "cli/output_guard.h"
#include "objreader/obj_reader.h"

namespace mcf {

namespace {

// A cache holds one mesh: say so when the OBJ held several objects.
void noteMergedObjects(const std::string& input, const objreader::ObjObjects& objects)
{
    if (objects.count < 2) {
        return;
    }
    std::string names;
    for (const std::string& name : objects.names) {
        // The "(unnamed)" placeholder also keeps the separator right: `names` is empty only before
        // the first entry, even when that object has no name.
        names += (names.empty() ? "" : ", ") + (name.empty() ? std::string("(unnamed)") : name);
    }
    // `names` may list fewer objects than `count`: with a count of 12 and 10 names the text ends
    // in " and 2 more".
    if (objects.count > objects.names.size()) {
        names += " and " + std::to_string(objects.count - objects.names.size()) + " more";
    }
    reportNote(input, std::to_string(objects.count) + " objects merged into one mesh: " + names);
}

std::string counted(std::size_t count, const char* what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Blender's importers drop points no face uses, so a cache that
// keeps them no longer matches the mesh there: say so, once per file.
void noteLooseGeometry(const std::string& input, const objreader::ObjResult& result)
{
    std::string ignored;
    if (result.lineStatements != 0)
        ignored = counted(result.lineStatements, "l statement");
    if (result.pointStatements != 0)
        ignored += (ignored.empty() ? "" : " and ") + counted(result.pointStatements, "p statement");
    const std::string unused =
        result.unusedPoints == 0
            ? ""
            : counted(result.unusedPoints, "point") + " that no face uses " +
                  (result.unusedPoints == 1 ? "is kept as a loose point" : "are kept as loose points") +
                  ", which importers that drop unused points leave out";
    // Both matters share one message when statements were ignored, so the loose points then go out
    // as part of the warning. Alone they are only a note, because those points are still in the
    // cache.
    if (!ignored.empty()) {
        reportWarning(input,
                      "ignored " + ignored + " (a cache holds faces only)" + (unused.empty() ? "" : "; ") + unused);
    } else if (!unused.empty()) {
        reportNote(input, unused);
    }
}

}  // namespace

bool readObjFile(const std::string& path, unsigned threads, meshcache::CacheFrame& frame, FrameFailure& failure)
{
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        failure.file = path;
        failure.message = "cannot open: " + systemErrorText(errno);
        return false;
    }
    objreader::ObjObjects objects;
    objreader::ObjReadOptions options;
    options.objects = &objects;
    options.threads = threads;
    options.countUnusedPoints = true;
    const objreader::ObjResult result = objreader::readObj(stream, frame, options);
    // Closed before the result is looked at, so the failure and success paths share this one
    // close.
    std::fclose(stream);
    if (!result) {
        failure.file = path + ":" + std::to_string(result.line);
        failure.message = result.reason;
        return false;
    }
    for (const objreader::ObjWarning& warning : result.warnings) {
        reportWarning(path + ":" + std::to_string(warning.line), warning.reason);
    }
    if (result.warningsNotKept != 0) {
        reportWarning(path, std::to_string(result.warningsNotKept) + " more warnings of the kinds above");
    }
    noteMergedObjects(path, objects);
    noteLooseGeometry(path, result);
    return true;
}

bool isObjFile(const std::string& path)
{
    // The extension settles it without opening the file, so a missing "a.obj" still counts as OBJ
    // and the open error comes from readObjFile.
    if (endsWithIgnoringCase(path, ".obj"))
        return true;
    std::string error;
    std::FILE* stream = openInputFile(path, error);
    if (stream == nullptr)
        return false;
    char head[4096];
    const std::size_t got = std::fread(head, 1, sizeof head, stream);
    std::fclose(stream);
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    // `got` may be less than 4096 for a short file; the whole file's size goes along with the
    // head. A file that cannot be opened or sized is simply not an OBJ here, and the reason is
    // dropped.
    return !sizeError && looksLikeKind(OutputKind::Obj, std::string(head, got), size);
}

}  // namespace mcf
