/*
 * Turns cached frame files into a mesh whenever Maya evaluates the node. The inputs read in
 * compute become one playback request, and the library fills temporary samples, which replace the
 * arrays kept in the node only once the first of them has been read whole. The output mesh is then
 * built from those kept arrays. Failures go to the script editor, and those that leave no mesh
 * also make compute return kFailure. The attribute handles are shared by all nodes of the type, so
 * initialize must have set them before any compute.
 */
#include "mesh_cache_node.h"

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnData.h>
#include <maya/MFnMesh.h>
#include <maya/MFnMeshData.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MString.h>

#include "host_frame_reader.h"
#include "meshcache/playback.h"
#include "sample_failure.h"

// Maya binary scenes identify the node type by this number, so changing it would cut saved nodes
// off from the plug-in.
MTypeId MeshCacheNode::id(152149);
MObject MeshCacheNode::frame;
MObject MeshCacheNode::minFrame;
MObject MeshCacheNode::maxFrame;
MObject MeshCacheNode::frameStep;
MObject MeshCacheNode::cachePath;
MObject MeshCacheNode::outMesh;

namespace {

// The name is appended directly, so `what` has to end in a blank.
void reportFailure(const char* what, const std::string& fileName)
{
    MString message(what);
    message += fileName.c_str();
    MGlobal::displayError(message);
}

// The one line the user has always seen, then why, when there is more to say
// than that the file is not there.
void reportSampleFailure(const meshcache::SampleResult& sample)
{
    reportFailure("Failed to open file ", sample.fileName);
    const std::string reason = sampleFailureReason(sample);
    if (!reason.empty()) {
        MGlobal::displayWarning(MString(reason.c_str()));
    }
}

}  // namespace

// Null tells closeFile that there is nothing to close, as for a node that was never computed.
MeshCacheNode::MeshCacheNode() : file(nullptr) {}

MeshCacheNode::~MeshCacheNode()
{
    closeFile();
}

void* MeshCacheNode::creator()
{
    return new MeshCacheNode();
}

MStatus MeshCacheNode::initialize()
{
    // One function set serves all the integer attributes: each create attaches it to the new
    // attribute, so the setters must follow their own create.
    MFnNumericAttribute numeric;
    frame = numeric.create("frame", "fr", MFnNumericData::kInt, 1.0);
    numeric.setStorable(true);
    numeric.setKeyable(true);
    addAttribute(frame);

    minFrame = numeric.create("minFrame", "mnf", MFnNumericData::kInt, 1.0);
    numeric.setMin(0.0);
    numeric.setStorable(true);
    numeric.setKeyable(true);
    addAttribute(minFrame);

    maxFrame = numeric.create("maxFrame", "mxf", MFnNumericData::kInt, 24.0);
    numeric.setStorable(true);
    numeric.setKeyable(true);
    addAttribute(maxFrame);

    frameStep = numeric.create("frameStep", "fst", MFnNumericData::kInt, 1.0);
    numeric.setMin(1.0);
    numeric.setStorable(true);
    numeric.setKeyable(true);
    addAttribute(frameStep);

    MFnTypedAttribute typed;
    cachePath = typed.create("cachePath", "cp", MFnData::kString, MObject::kNullObj);
    typed.setStorable(true);
    addAttribute(cachePath);

    outMesh = typed.create("outMesh", "o", MFnData::kMesh, MObject::kNullObj);
    // The mesh can be rebuilt from the cache files, so it is not saved with the scene; being
    // computed, it also accepts no incoming connection.
    typed.setStorable(false);
    typed.setWritable(false);
    addAttribute(outMesh);

    // These relations make Maya mark outMesh dirty when an input changes; an input left out here
    // would leave the old mesh showing. Both attributes must be added before they are related.
    attributeAffects(cachePath, outMesh);
    attributeAffects(frame, outMesh);
    attributeAffects(minFrame, outMesh);
    attributeAffects(maxFrame, outMesh);
    attributeAffects(frameStep, outMesh);
    return MStatus::kSuccess;
}

MStatus MeshCacheNode::compute(const MPlug& plug, MDataBlock& data)
{
    meshcache::PlaybackRequest request;
    request.prefix = data.inputValue(cachePath).asString().asChar();
    request.frame = data.inputValue(frame).asInt();
    request.minFrame = data.inputValue(minFrame).asInt();
    request.maxFrame = data.inputValue(maxFrame).asInt();
    request.frameStep = data.inputValue(frameStep).asInt();

    BuiltHostSamples samples;
    const meshcache::PlaybackResult played =
        meshcache::playFrame(request, samples.firstSample(), samples.nextSample(), file);

    // A file that opens but does not read whole is as useless as a missing
    // one: both fail here and leave the previous sample in place.
    if (!played.first.read()) {
        reportSampleFailure(played.first);
        return MStatus::kFailure;
    }
    samples.takeFirstSample(HostFrameArrays{points, polygonCounts, polygonConnects, uvIds, uValues, vValues});
    // Without a second sample nothing refills this array, and points of an earlier compute would
    // otherwise stay in it.
    nextPoints.clear();

    // The second sample's name stays the one reported from here on, also by
    // a failed mesh creation. Without it the first sample stands unblended.
    std::string fileName = played.first.fileName;
    if (played.sample.useNext) {
        fileName = played.next.fileName;
        if (played.next.read()) {
            samples.takeNextSample(nextPoints);
        } else {
            reportSampleFailure(played.next);
        }
    }

    // Deliberately after the reads: a request for another plug still
    // refreshes the kept sample.
    if (!(plug == outMesh)) {
        // Tells Maya that this node did not compute the plug.
        return MStatus::kUnknownParameter;
    }

    MDataHandle output = data.outputValue(outMesh);
    MFnMeshData meshData;
    // This data object owns the geometry: MFnMesh builds into it, and the output handle then
    // carries it downstream.
    MObject mesh = meshData.create();
    MStatus status;
    MFnMesh builder;
    builder.create(static_cast<int>(points.length()), static_cast<int>(polygonCounts.length()), points, polygonCounts,
                   polygonConnects, mesh, &status);
    if (!status) {
        reportFailure("Failed to create mesh ", fileName);
        return MStatus::kFailure;
    }
    output.set(mesh);
    // Marks the plug as up to date, so Maya does not call compute for it again until an input
    // changes.
    data.setClean(plug);
    return MStatus::kSuccess;
}

// Resetting the pointer makes a second call do nothing instead of closing the stream twice.
void MeshCacheNode::closeFile()
{
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}
