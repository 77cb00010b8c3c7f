/*
 * Plays cached frames into a mesh inside Maya's dependency graph. Setup creates the attributes and
 * their dependencies, and compute later uses those same static attribute objects to look up its
 * inputs and output. Each compute gathers the inputs into a request, lets the cache library play
 * it, takes the arrays into the node's members and builds the output mesh from them. The members
 * outlive the call, so a first sample that cannot be read leaves the earlier arrays standing. A
 * second sample that fails is only reported, and the mesh is still built.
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
#include "meshcache/meshcache_c.h"
#include "meshcache/node_defaults.h"

// Maya's binary scene files identify a node's type by this number, so changing it would cut
// existing scenes off from the node.
MTypeId MeshCacheNode::id(152149);
MObject MeshCacheNode::frame;
MObject MeshCacheNode::minFrame;
MObject MeshCacheNode::maxFrame;
MObject MeshCacheNode::frameStep;
MObject MeshCacheNode::cachePath;
MObject MeshCacheNode::outMesh;

namespace {

void reportFailure(const char* what, const MString& fileName)
{
    MString message(what);
    message += fileName;
    MGlobal::displayError(message);
}

// The one line the user has always seen, then why, when there is more to say
// than that the file is not there.
void reportSampleFailure(const mc_playback* played, mc_sample sample)
{
    reportFailure("Failed to open file ", mc_playback_file_name(played, sample));
    const char* reason = mc_playback_failure_reason(played, sample);
    if (reason[0] != '\0') {
        MGlobal::displayWarning(MString(reason));
    }
}

// Frees the playback's record on every way out of compute.
class Playback {
public:
    explicit Playback(mc_playback* played) : played_(played) {}
    ~Playback() { mc_playback_free(played_); }
    // Two copies would both free the same record.
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;
    const mc_playback* get() const { return played_; }
    // Call this only once get() is known to be non-null, as compute does.
    bool read(mc_sample sample) const { return mc_playback_state(played_, sample) == MC_SAMPLE_READ; }

private:
    mc_playback* played_;
};

}  // namespace

MeshCacheNode::MeshCacheNode() {}

MeshCacheNode::~MeshCacheNode() {}

void* MeshCacheNode::creator()
{
    return new MeshCacheNode();
}

MStatus MeshCacheNode::initialize()
{
    MFnNumericAttribute numeric;
    // Each create() points the function set at the new attribute, so the setters that follow apply
    // to that one until the next create().
    frame = numeric.create("frame", "fr", MFnNumericData::kInt, 1.0);
    numeric.setStorable(true);
    numeric.setKeyable(true);
    addAttribute(frame);

    minFrame = numeric.create("minFrame", "mnf", MFnNumericData::kInt, MESHCACHE_DEFAULT_MIN_FRAME);
    numeric.setMin(0.0);
    numeric.setStorable(true);
    numeric.setKeyable(true);
    addAttribute(minFrame);

    maxFrame = numeric.create("maxFrame", "mxf", MFnNumericData::kInt, MESHCACHE_DEFAULT_MAX_FRAME);
    numeric.setStorable(true);
    numeric.setKeyable(true);
    addAttribute(maxFrame);

    frameStep = numeric.create("frameStep", "fst", MFnNumericData::kInt, MESHCACHE_DEFAULT_FRAME_STEP);
    // Keeps steps of zero or less from being set on the attribute.
    numeric.setMin(1.0);
    numeric.setStorable(true);
    numeric.setKeyable(true);
    addAttribute(frameStep);

    MFnTypedAttribute typed;
    cachePath = typed.create("cachePath", "cp", MFnData::kString, MObject::kNullObj);
    typed.setStorable(true);
    addAttribute(cachePath);

    outMesh = typed.create("outMesh", "o", MFnData::kMesh, MObject::kNullObj);
    // The mesh is derived from the cache files, so it is not saved with the scene, and nothing may
    // be connected into it.
    typed.setStorable(false);
    typed.setWritable(false);
    addAttribute(outMesh);

    // Both attributes must have been added by now. Without these links a changed input would not
    // mark outMesh dirty, and the old mesh would stay.
    attributeAffects(cachePath, outMesh);
    attributeAffects(frame, outMesh);
    attributeAffects(minFrame, outMesh);
    attributeAffects(maxFrame, outMesh);
    attributeAffects(frameStep, outMesh);
    return MStatus::kSuccess;
}

MStatus MeshCacheNode::compute(const MPlug& plug, MDataBlock& data)
{
    // Held in a named local because the request keeps only a pointer to its characters, which must
    // stay valid through mc_play_frame.
    const MString prefix = data.inputValue(cachePath).asString();
    mc_playback_request request;
    request.prefix = prefix.asChar();
    request.frame = data.inputValue(frame).asInt();
    request.min_frame = data.inputValue(minFrame).asInt();
    request.max_frame = data.inputValue(maxFrame).asInt();
    request.frame_step = data.inputValue(frameStep).asInt();

    BuiltHostSamples samples;
    const Playback played(mc_play_frame(&request, samples.firstSample(), samples.nextSample()));
    if (played.get() == 0) {
        // With no playback record there is no sample file name to ask for, so the prefix is
        // reported instead.
        reportFailure("Failed to open file ", prefix);
        MGlobal::displayWarning("out of memory for the playback");
        return MStatus::kFailure;
    }

    // A file that opens but does not read whole is as useless as a missing
    // one: both fail here and leave the previous sample in place.
    if (!played.read(MC_FIRST_SAMPLE)) {
        reportSampleFailure(played.get(), MC_FIRST_SAMPLE);
        return MStatus::kFailure;
    }
    // The braces bind references to the members in the order HostFrameArrays declares them. Three
    // are MIntArray, so swapping two of those would still compile and mix up the topology.
    samples.takeFirstSample(HostFrameArrays{points, polygonCounts, polygonConnects, uvIds, uValues, vValues});
    // Drops the second sample of an earlier compute, so the array stays empty when this one has
    // none or cannot read it.
    nextPoints.clear();

    // The second sample's name stays the one reported from here on, also by
    // a failed mesh creation. Without it the first sample stands unblended.
    MString fileName = mc_playback_file_name(played.get(), MC_FIRST_SAMPLE);
    if (mc_playback_uses_next(played.get())) {
        fileName = mc_playback_file_name(played.get(), MC_NEXT_SAMPLE);
        if (played.read(MC_NEXT_SAMPLE)) {
            samples.takeNextSample(nextPoints);
        } else {
            reportSampleFailure(played.get(), MC_NEXT_SAMPLE);
        }
    }

    // Deliberately after the reads: a request for another plug still
    // refreshes the kept sample.
    if (!(plug == outMesh)) {
        // Tells Maya that this node does not compute the plug.
        return MStatus::kUnknownParameter;
    }

    MDataHandle output = data.outputValue(outMesh);
    MFnMeshData meshData;
    // Passing this data object as the parent makes MFnMesh build the geometry inside it instead of
    // under a transform in the scene.
    MObject mesh = meshData.create();
    MStatus status;
    MFnMesh builder;
    // For a cube the lengths are 8 points and 6 polygon counts of 4 each, with 6 * 4 = 24 entries
    // in polygonConnects.
    builder.create(static_cast<int>(points.length()), static_cast<int>(polygonCounts.length()), points, polygonCounts,
                   polygonConnects, mesh, &status);
    if (!status) {
        reportFailure("Failed to create mesh ", fileName);
        return MStatus::kFailure;
    }
    output.set(mesh);
    // Marks the plug as up to date. The failure paths return before this point.
    data.setClean(plug);
    return MStatus::kSuccess;
}
