#include "obj2mcf_cmd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "meshcache/atomic_file.h"
#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"
#include "meshcache/same_file.h"
#include "objreader/obj_reader.h"

namespace {

const char* const kInputFlag = "-i";
const char* const kInputFlagLong = "-input";
const char* const kOutputFlag = "-o";
const char* const kOutputFlagLong = "-output";

}  // namespace

Obj2McfCmd::Obj2McfCmd() = default;

Obj2McfCmd::~Obj2McfCmd() = default;

void* Obj2McfCmd::creator()
{
    return new Obj2McfCmd();
}

MSyntax Obj2McfCmd::newSyntax()
{
    MSyntax syntax;
    syntax.addFlag(kInputFlag, kInputFlagLong, MSyntax::kString);
    syntax.addFlag(kOutputFlag, kOutputFlagLong, MSyntax::kString);
    syntax.enableQuery(false);
    syntax.enableEdit(false);
    return syntax;
}

MStatus Obj2McfCmd::doIt(const MArgList& args)
{
    const MArgDatabase argData(syntax(), args);
    if (!argData.isFlagSet(kInputFlag) || !argData.isFlagSet(kOutputFlag)) {
        MGlobal::displayError(
            "No .obj or .mcf file specified to translate! Example: obj2mcf -i filename.obj -o filename.mcf");
        return MStatus::kSuccess;
    }
    MString inputPath;
    MString outputPath;
    argData.getFlagArgument(kInputFlag, 0, inputPath);
    argData.getFlagArgument(kOutputFlag, 0, outputPath);

    // Binary mode: the reader takes every line end itself, and a text-mode
    // read on Windows would end the file at its first ^Z, so that a picture
    // or a cache given by mistake would read as an empty OBJ.
    std::FILE* input = std::fopen(inputPath.asChar(), "rb");
    if (input == nullptr) {
        const int openError = errno;
        MGlobal::displayError(MString("Failed to open file ") + inputPath);
        MGlobal::displayWarning(inputPath + ": " + std::strerror(openError));
        return MStatus::kFailure;
    }
    meshcache::CacheFrame frame;
    // A large file is read on the cores; the reader joins its threads before
    // it returns, so none is left in the host's process.
    objreader::ObjReadOptions options;
    options.threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const objreader::ObjResult read = objreader::readObj(input, frame, options);
    std::fclose(input);
    if (!read.ok()) {
        const std::string message =
            std::string("obj2mcf: ") + inputPath.asChar() + " line " + std::to_string(read.line) + ": " + read.reason;
        MGlobal::displayError(message.c_str());
        return MStatus::kFailure;
    }
    for (const objreader::ObjWarning& w : read.warnings) {
        MGlobal::displayWarning(
            ("obj2mcf: " + std::string(inputPath.asChar()) + " line " + std::to_string(w.line) + ": " + w.reason)
                .c_str());
    }

    // Written, the cache would take the place of the OBJ it was read from.
    if (meshcache::isSameFile(inputPath.asChar(), outputPath.asChar())) {
        MGlobal::displayError(MString("Failed to open file ") + outputPath);
        MGlobal::displayWarning(outputPath + ": is the OBJ file being converted; nothing was written");
        return MStatus::kFailure;
    }
    const auto writeFrame = [&frame](std::FILE* output, std::string&) {
        return meshcache::writeCacheFrame(output, frame).ok();
    };
    const meshcache::FileWriteStatus written = meshcache::writeFileAtomically(outputPath.asChar(), writeFrame);
    if (!written) {
        const char* what =
            written.error == meshcache::FileWriteError::CannotOpen ? "Failed to open file " : "Failed to write file ";
        MGlobal::displayError(MString(what) + outputPath);
        // The fixed line names no reason: which one follows on its own line.
        MGlobal::displayWarning(outputPath + ": " + meshcache::describe(written).c_str());
        return MStatus::kFailure;
    }
    MGlobal::displayInfo(MString("obj2mcf writes ") + outputPath);
    return MStatus::kSuccess;
}
