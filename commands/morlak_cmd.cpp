#include "morlak_cmd.h"

#include <stdint.h>

#include <maya/MAnimControl.h>
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MFloatArray.h>
#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MTime.h>

#include "capture_record.h"
#include "host_frame_writer.h"
#include "meshcache/meshcache_c.h"
#include "shape_choice.h"

static_assert(sizeof(int32_t) == sizeof(int), "the host's int arrays must hold the file's int32 values");

namespace {

const char* const kPathFlag = "-p";
const char* const kPathFlagLong = "-path";
const char* const kNameFlag = "-n";
const char* const kNameFlagLong = "-name";
const char* const kWorldFlag = "-w";
const char* const kWorldFlagLong = "-world";

const char* const kWorkspaceQuery = "string $p = `workspace -q -fn`";
const char* const kCannotOpen = " Cannot open file for writing!";

// Stored for a face-vertex that has no UV in the current set.
const int kNoUv = -1;

// Truncated toward zero; a time beyond what an int32 frame can name is held
// at the nearest one instead of overflowing the conversion.
int32_t frameOfTime(double value)
{
    if (value != value) {
        return 0;  // NaN
    }
    if (value <= static_cast<double>(INT32_MIN)) {
        return INT32_MIN;
    }
    if (value >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

MSpace::Space spaceOf(bool world)
{
    return world ? MSpace::kWorld : MSpace::kObject;
}

unsigned int lengthOf(int count)
{
    return count > 0 ? static_cast<unsigned int>(count) : 0u;
}

// Frees text of the cache library on every way out.
class LibraryText {
public:
    explicit LibraryText(char* text = 0) : text_(text) {}
    ~LibraryText() { mc_text_free(text_); }
    LibraryText(const LibraryText&) = delete;
    LibraryText& operator=(const LibraryText&) = delete;
    char** receiver() { return &text_; }
    bool empty() const { return text_ == 0; }
    MString text(const char* absent) const { return MString(text_ != 0 ? text_ : absent); }

private:
    char* text_;
};

}  // namespace

MorlakCmd::MorlakCmd() {}

MorlakCmd::~MorlakCmd() {}

void* MorlakCmd::creator()
{
    return new MorlakCmd();
}

MSyntax MorlakCmd::newSyntax()
{
    MSyntax syntax;
    syntax.addFlag(kPathFlag, kPathFlagLong, MSyntax::kString);
    syntax.addFlag(kNameFlag, kNameFlagLong, MSyntax::kString);
    syntax.addFlag(kWorldFlag, kWorldFlagLong, MSyntax::kBoolean);
    syntax.addFlag(capture_record::kRecordFlag, capture_record::kRecordFlagLong, MSyntax::kLong, MSyntax::kLong,
                   MSyntax::kLong);
    syntax.addFlag(capture_record::kChunkFlag, capture_record::kChunkFlagLong, MSyntax::kLong, MSyntax::kLong);
    syntax.addFlag(capture_record::kBeginFlag, capture_record::kBeginFlagLong);
    syntax.enableQuery(false);
    syntax.enableEdit(false);
    return syntax;
}

MStatus MorlakCmd::doIt(const MArgList& args)
{
    const MArgDatabase argData(syntax(), args);

    const int32_t frame = frameOfTime(MAnimControl::currentTime().value());

    // The query runs in the user's top-level scope, where a variable of
    // another type named $p makes it fail; an empty answer is no folder
    // either. Either way the default folder is unknown, and nothing is
    // written at the filesystem root in its place.
    MString workspaceRoot;
    const bool workspaceKnown =
        MGlobal::executeCommand(kWorkspaceQuery, workspaceRoot, false, false) && workspaceRoot.length() > 0;

    // Recording writes no frame: a script that meets these refusals must
    // stop, so they fail there.
    const bool recording = argData.isFlagSet(capture_record::kRecordFlag);
    MSelectionList selection;
    MGlobal::getActiveSelectionList(selection);
    if (selection.length() == 0) {
        MGlobal::displayError("Nothing is selected!");
        return recording ? MStatus::kFailure : MStatus::kSuccess;
    }

    // Only the first item counts; a transform stands for its one shape, or
    // (deformed, with its original shape beside it) for its one shape that
    // is not an intermediate object.
    MDagPath shapePath;
    selection.getDagPath(0, shapePath);
    shapePath.extendToShape();
    MString several;
    if (!extendToWrittenShape(shapePath, several)) {
        MGlobal::displayError(shapePath.partialPathName() + "- More than one mesh or nurbs surface to write (" +
                              several + "); select one of them!");
        return MStatus::kFailure;
    }
    const MString shapeName = shapePath.partialPathName();

    MString folder = workspaceRoot + "/data/";
    MString name = shapeName;
    bool worldSpace = false;
    const bool folderGiven = argData.isFlagSet(kPathFlag);
    if (folderGiven) {
        argData.getFlagArgument(kPathFlag, 0, folder);
    }
    if (argData.isFlagSet(kNameFlag)) {
        argData.getFlagArgument(kNameFlag, 0, name);
    }
    if (argData.isFlagSet(kWorldFlag)) {
        argData.getFlagArgument(kWorldFlag, 0, worldSpace);
    }

    const LibraryText fileNameText(mc_capture_file_name(folder.asChar(), name.asChar(), frame));
    if (fileNameText.empty()) {
        MGlobal::displayError(kCannotOpen);
        MGlobal::displayWarning("out of memory for the file name");
        return MStatus::kFailure;
    }
    const MString fileName = fileNameText.text("");

    // Tested before anything is created, so that a shape that cannot be
    // written leaves an earlier file of this name as it was.
    const bool isMesh = shapePath.hasFn(MFn::kMesh);
    if (!isMesh && !shapePath.hasFn(MFn::kNurbsSurface)) {
        MGlobal::displayError(shapeName + "- Cannot find mesh or nurbs surace to write!");
        return recording ? MStatus::kFailure : MStatus::kSuccess;
    }

    if (!folderGiven && !workspaceKnown) {
        MGlobal::displayError(kCannotOpen);
        MGlobal::displayWarning("the workspace is not known, so there is no default folder: give one with -p");
        return MStatus::kFailure;
    }
    if (recording)
        return capture_record::writeCaptureRecord(argData, folder + "/" + name);

    // The frame goes to a temporary file that replaces the target only when
    // it was written and closed in full.
    LibraryText reason;
    const mc_write_outcome written = isMesh ? writeMesh(shapePath, worldSpace, fileName, reason.receiver())
                                            : writeNurbs(shapePath, worldSpace, fileName, reason.receiver());
    // The one line the user has always seen, then which file and why: the
    // fixed text names neither.
    const MString why = fileName + ": " + reason.text("out of memory");
    if (written == MC_WRITE_CANNOT_OPEN) {
        MGlobal::displayError(kCannotOpen);
        MGlobal::displayWarning(why);
        return MStatus::kFailure;
    }
    if (written != MC_WRITTEN) {
        MGlobal::displayError(MString("Failed to write file ") + fileName);
        MGlobal::displayWarning(why);
        return MStatus::kFailure;
    }
    MGlobal::displayInfo(MString("morlak writes ") + fileName);
    return MStatus::kSuccess;
}

mc_write_outcome MorlakCmd::writeMesh(const MDagPath& shapePath, bool worldSpace, const MString& fileName, char** why)
{
    MFnMesh mesh(shapePath);
    MItMeshPolygon polygons(shapePath);
    HostMeshArrays arrays;

    // Polygon sizes by polygon index. index() and polygonVertexCount() are
    // unsigned in some API versions and int in others; both are read through
    // the same conversions, and an index outside the mesh is dropped.
    arrays.polygonCounts.setLength(lengthOf(mesh.numPolygons()));
    for (polygons.reset(); !polygons.isDone(); polygons.next()) {
        const unsigned int index = static_cast<unsigned int>(polygons.index());
        if (index < arrays.polygonCounts.length()) {
            arrays.polygonCounts[index] = static_cast<int>(polygons.polygonVertexCount());
        }
    }

    // Face vertices polygon by polygon, each with its UV id. The arrays are
    // sized once; the per-polygon vertex list is reused.
    const unsigned int faceVertexCount = lengthOf(mesh.numFaceVertices());
    arrays.polygonConnects.setLength(faceVertexCount);
    arrays.uvIds.setLength(faceVertexCount);
    MIntArray vertices;
    unsigned int faceVertex = 0;
    for (polygons.reset(); !polygons.isDone(); polygons.next()) {
        polygons.getVertices(vertices);
        const unsigned int size = vertices.length();
        for (unsigned int local = 0; local < size && faceVertex < faceVertexCount; ++local, ++faceVertex) {
            arrays.polygonConnects[faceVertex] = vertices[local];
            // getUVIndex leaves the id alone for a face-vertex without a UV.
            int uvId = kNoUv;
            polygons.getUVIndex(static_cast<int>(local), uvId);
            arrays.uvIds[faceVertex] = uvId;
        }
    }
    if (faceVertex < faceVertexCount) {
        // Fewer face vertices than the mesh announced: write those there are.
        arrays.polygonConnects.setLength(faceVertex);
        arrays.uvIds.setLength(faceVertex);
    }

    mesh.getPoints(arrays.points, spaceOf(worldSpace));
    mesh.getUVs(arrays.uValues, arrays.vValues);

    return writeHostMesh(fileName.asChar(), arrays, why);
}

mc_write_outcome MorlakCmd::writeNurbs(const MDagPath& shapePath, bool worldSpace, const MString& fileName, char** why)
{
    MFnNurbsSurface surface(shapePath);
    MPointArray cvs;
    surface.getCVs(cvs, spaceOf(worldSpace));
    return writeHostCvs(fileName.asChar(), cvs, why);
}
