#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"
#include "meshcache/meshcache_c.h"
#include "meshcache/same_file.h"
#include "objreader/obj_reader.h"
#include "text.h"
#include "writing.h"

namespace {

mc_convert_outcome convert(const char* input, const char* output, char** detail, char** notes)
{
    // Binary mode: the reader takes every line end itself, and a text-mode
    // read on Windows would end the file at its first ^Z, so that a picture
    // or a cache given by mistake would read as an empty OBJ.
    std::FILE* stream = std::fopen(input, "rb");
    if (stream == nullptr) {
        meshcache_c::giveText(detail, std::strerror(errno));
        return MC_CONVERT_INPUT_UNOPENED;
    }
    meshcache::CacheFrame frame;
    // A large file is read on the cores; the reader joins its threads before
    // it returns, so none is left in the caller's process.
    objreader::ObjReadOptions options;
    options.threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const objreader::ObjResult read = objreader::readObj(stream, frame, options);
    std::fclose(stream);
    if (!read.ok()) {
        meshcache_c::giveText(detail, "line " + std::to_string(read.line) + ": " + read.reason);
        return MC_CONVERT_INPUT_INVALID;
    }
    if (!read.warnings.empty()) {
        std::string lines;
        for (const objreader::ObjWarning& warning : read.warnings) {
            lines += "line " + std::to_string(warning.line) + ": " + warning.reason + "\n";
        }
        meshcache_c::giveText(notes, lines);
    }

    // Written, the cache would take the place of the OBJ it was read from.
    if (meshcache::isSameFile(input, output)) {
        return MC_CONVERT_SAME_FILE;
    }
    const mc_write_outcome written = meshcache_c::writeFrameFile(
        output, [&frame](std::FILE* out, std::string&) { return meshcache::writeCacheFrame(out, frame).ok(); }, detail);
    switch (written) {
        case MC_WRITTEN:
            return MC_CONVERTED;
        case MC_WRITE_CANNOT_OPEN:
            return MC_CONVERT_OUTPUT_UNOPENED;
        case MC_WRITE_NOT_DONE:
            break;
    }
    return MC_CONVERT_WRITE_FAILED;
}

}  // namespace

extern "C" mc_convert_outcome mc_convert_obj(const char* input, const char* output, char** detail, char** notes)
{
    for (char** text : {detail, notes}) {
        if (text != nullptr) {
            *text = nullptr;
        }
    }
    try {
        return convert(input, output, detail, notes);
    } catch (const std::bad_alloc&) {
        meshcache_c::giveText(detail, "is too large to be held in memory");
        return MC_CONVERT_INPUT_INVALID;
    } catch (const std::system_error&) {
        // No thread could be started for a large file's pieces.
        meshcache_c::giveText(detail, "could not start a thread to read it");
        return MC_CONVERT_INPUT_INVALID;
    } catch (...) {
        meshcache_c::giveText(detail, "could not be read");
        return MC_CONVERT_INPUT_INVALID;
    }
}
