#include "morlak_cmd.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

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
#include <maya/MSpace.h>
#include <maya/MString.h>
#include <maya/MTime.h>

#include "capture_record.h"
#include "host_frame_writer.h"
#include "meshcache/atomic_file.h"
#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"
#include "meshcache/file_names.h"

static_assert(std::is_same<std::int32_t, int>::value, "the host's int arrays must hold the file's int32 values");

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
std::int32_t frameOfTime(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

MSpace::Space spaceOf(bool world)
{
    return world ? MSpace::kWorld : MSpace::kObject;
}

unsigned int lengthOf(int count)
{
    return count > 0 ? static_cast<unsigned int>(count) : 0u;
}

MStatus statusOf(const meshcache::CacheStatus& written)
{
    return written ? MStatus(MStatus::kSuccess) : MStatus(MStatus::kFailure);
}

}  // namespace

MorlakCmd::MorlakCmd() : outFile(nullptr), worldSpace(false) {}

MorlakCmd::~MorlakCmd() = default;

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

    const std::int32_t frame = frameOfTime(MAnimControl::currentTime().value());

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

    // Only the first item counts; a transform stands for its one shape.
    MDagPath shapePath;
    selection.getDagPath(0, shapePath);
    shapePath.extendToShape();
    const MString shapeName = shapePath.partialPathName();

    MString folder = workspaceRoot + "/data/";
    MString name = shapeName;
    worldSpace = false;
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

    const std::string fileName = meshcache::captureFileName(folder.asChar(), name.asChar(), frame);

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
        return capture_record::writeCaptureRecord(argData, std::string(folder.asChar()) + "/" + name.asChar());

    // The frame goes to a temporary file that replaces the target only when
    // it was written and closed in full.
    const meshcache::FileWriteStatus written =
        meshcache::writeFileAtomically(fileName, [&](std::FILE* stream, std::string&) {
            outFile = stream;
            MStatus status = MStatus::kFailure;
            try {
                status = isMesh ? writeMesh(shapePath) : writeNurbs(shapePath);
            } catch (const std::bad_alloc&) {
                // The stand-in's arrays grow std::vectors: a shape too large
                // to copy out is a failed write like any other.
            } catch (const std::length_error&) {
            }
            outFile = nullptr;
            return status == MStatus::kSuccess;
        });
    // The one line the user has always seen, then which file and why: the
    // fixed text names neither.
    const MString why = MString(fileName.c_str()) + ": " + meshcache::describe(written).c_str();
    if (written.error == meshcache::FileWriteError::CannotOpen) {
        MGlobal::displayError(kCannotOpen);
        MGlobal::displayWarning(why);
        return MStatus::kFailure;
    }
    if (!written) {
        MGlobal::displayError(MString("Failed to write file ") + fileName.c_str());
        MGlobal::displayWarning(why);
        return MStatus::kFailure;
    }
    MGlobal::displayInfo(MString("morlak writes ") + fileName.c_str());
    return MStatus::kSuccess;
}

MStatus MorlakCmd::writeMesh(MDagPath shapePath)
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

    return statusOf(writeHostMesh(outFile, arrays));
}

MStatus MorlakCmd::writeNurbs(MDagPath shapePath)
{
    MFnNurbsSurface surface(shapePath);
    MPointArray cvs;
    surface.getCVs(cvs, spaceOf(worldSpace));
    return statusOf(writeHostCvs(outFile, cvs));
}
