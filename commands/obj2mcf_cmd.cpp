/*
 * Converts one OBJ file to one mesh cache file by handing both paths to the cache library in a
 * single call, then translates the outcome into script editor lines and a command status. Notes
 * about the input are shown first, whatever the outcome. The reason and the notes are library
 * texts, held by local owners that free them on each return.
 */
#include "obj2mcf_cmd.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "meshcache/meshcache_c.h"

namespace {

const char* const kInputFlag = "-i";
const char* const kInputFlagLong = "-input";
const char* const kOutputFlag = "-o";
const char* const kOutputFlagLong = "-output";

// Text of the library (a reason, notes), freed on every way out.
class Detail {
public:
    Detail() : text_(0) {}
    ~Detail() { mc_text_free(text_); }
    // Two owners of one pointer would free it twice.
    Detail(const Detail&) = delete;
    Detail& operator=(const Detail&) = delete;
    char** receiver() { return &text_; }
    // Keeps null as null, which displayNotes takes as nothing to show; text() would turn it into a
    // message.
    const char* raw() const { return text_; }
    // A failure that came without a reason is reported as lack of memory.
    MString text() const { return MString(text_ != 0 ? text_ : "out of memory"); }

private:
    char* text_;
};

// One warning a note line ("line N: reason").
void displayNotes(const MString& inputPath, const char* notes)
{
    for (const char* line = notes; line != 0 && *line != '\0';) {
        const char* end = line;
        while (*end != '\0' && *end != '\n') {
            ++end;
        }
        MGlobal::displayWarning(MString("obj2mcf: ") + inputPath + " " + MString(line, static_cast<int>(end - line)));
        // Steps past the newline; after a last line without one, it lands on the terminator and
        // the loop ends.
        line = *end == '\n' ? end + 1 : end;
    }
}

}  // namespace

Obj2McfCmd::Obj2McfCmd() {}

Obj2McfCmd::~Obj2McfCmd() {}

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
    // Both flags are required. Leaving one out shows the error but still returns success, so a
    // calling script carries on.
    if (!argData.isFlagSet(kInputFlag) || !argData.isFlagSet(kOutputFlag)) {
        MGlobal::displayError(
            "No .obj or .mcf file specified to translate! Example: obj2mcf -i filename.obj -o filename.mcf");
        return MStatus::kSuccess;
    }
    MString inputPath;
    MString outputPath;
    argData.getFlagArgument(kInputFlag, 0, inputPath);
    argData.getFlagArgument(kOutputFlag, 0, outputPath);

    Detail detail;
    Detail notes;
    const mc_convert_outcome converted =
        mc_convert_obj(inputPath.asChar(), outputPath.asChar(), detail.receiver(), notes.receiver());
    // What the input holds that may not be what its writer meant, also when
    // the write fails afterwards.
    displayNotes(inputPath, notes.raw());
    // There is no default case: the two output failures, and any value not listed, go on to the
    // shared report below the switch.
    switch (converted) {
        case MC_CONVERTED:
            MGlobal::displayInfo(MString("obj2mcf writes ") + outputPath);
            return MStatus::kSuccess;
        case MC_CONVERT_INPUT_UNOPENED:
            MGlobal::displayError(MString("Failed to open file ") + inputPath);
            MGlobal::displayWarning(inputPath + ": " + detail.text());
            return MStatus::kFailure;
        case MC_CONVERT_INPUT_INVALID:
            // The reason follows the path on the same line here, while the other failures put it
            // in a warning of its own.
            MGlobal::displayError(MString("obj2mcf: ") + inputPath + " " + detail.text());
            return MStatus::kFailure;
        case MC_CONVERT_SAME_FILE:
            MGlobal::displayError(MString("Failed to open file ") + outputPath);
            // Uses fixed wording, so the library's reason is not shown for this outcome.
            MGlobal::displayWarning(outputPath + ": is the OBJ file being converted; nothing was written");
            return MStatus::kFailure;
        case MC_CONVERT_OUTPUT_UNOPENED:
        case MC_CONVERT_WRITE_FAILED:
            break;
    }
    // Only an output that could not be opened gets the first wording; whatever else reaches this
    // point is reported as a failed write.
    const char* what = converted == MC_CONVERT_OUTPUT_UNOPENED ? "Failed to open file " : "Failed to write file ";
    MGlobal::displayError(MString(what) + outputPath);
    // The fixed line names no reason: which one follows on its own line.
    MGlobal::displayWarning(outputPath + ": " + detail.text());
    return MStatus::kFailure;
}
