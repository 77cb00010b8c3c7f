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
#include "host_point_blend.h"
#include "meshcache/file_names.h"
#include "meshcache/sampling.h"

MTypeId MeshCacheNode::id(152149);
MObject MeshCacheNode::frame;
MObject MeshCacheNode::minFrame;
MObject MeshCacheNode::maxFrame;
MObject MeshCacheNode::frameStep;
MObject MeshCacheNode::cachePath;
MObject MeshCacheNode::outMesh;

namespace {

void reportFailure(const char* what, const std::string& fileName)
{
    MString message(what);
    message += fileName.c_str();
    MGlobal::displayError(message);
}

}  // namespace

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
    typed.setStorable(false);
    typed.setWritable(false);
    addAttribute(outMesh);

    attributeAffects(cachePath, outMesh);
    attributeAffects(frame, outMesh);
    attributeAffects(minFrame, outMesh);
    attributeAffects(maxFrame, outMesh);
    attributeAffects(frameStep, outMesh);
    return MStatus::kSuccess;
}

MStatus MeshCacheNode::compute(const MPlug& plug, MDataBlock& data)
{
    const MString prefixValue = data.inputValue(cachePath).asString();
    const std::string prefix(prefixValue.asChar());
    const int requestedFrame = data.inputValue(frame).asInt();
    const int firstFrame = data.inputValue(minFrame).asInt();
    const int lastFrame = data.inputValue(maxFrame).asInt();
    const int step = data.inputValue(frameStep).asInt();

    const meshcache::FrameSample sample = meshcache::chooseFrames(requestedFrame, firstFrame, lastFrame, step);

    // A file that opens but does not read whole is as useless as a missing
    // one: both fail here and leave the previous sample in place.
    std::string fileName = meshcache::frameFileName(prefix, sample.sampleFrame);
    if (!readFirstSample(fileName)) {
        reportFailure("Failed to open file ", fileName);
        return MStatus::kFailure;
    }

    // The second sample's name stays the one reported from here on, also by
    // a failed mesh creation.
    if (sample.useNext) {
        fileName = meshcache::frameFileName(prefix, sample.nextFrame);
        if (readNextSample(fileName)) {
            blendHostPoints(points, nextPoints, sample.weight);
        } else {
            reportFailure("Failed to open file ", fileName);
        }
    }

    // Deliberately after the reads: a request for another plug still
    // refreshes the kept sample.
    if (!(plug == outMesh)) {
        return MStatus::kUnknownParameter;
    }

    MDataHandle output = data.outputValue(outMesh);
    MFnMeshData meshData;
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
    data.setClean(plug);
    return MStatus::kSuccess;
}

bool MeshCacheNode::readFirstSample(const std::string& fileName)
{
    file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    const HostFrameArrays sampleArrays{points, polygonCounts, polygonConnects, uvIds, uValues, vValues};
    const bool read = readHostFrame(file, sampleArrays).ok();
    closeFile();
    if (read) {
        nextPoints.clear();
    }
    return read;
}

bool MeshCacheNode::readNextSample(const std::string& fileName)
{
    file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    const bool read = readHostPoints(file, nextPoints).ok();
    closeFile();
    return read;
}

void MeshCacheNode::closeFile()
{
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}
