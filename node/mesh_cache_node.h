// meshCacheNode: plays a mesh cache back. For the frame on its input it reads
// the stored frame at or below it (clamped to minFrame..maxFrame), with a
// frameStep above 1 also the next stored frame, blends the points, and puts
// the resulting mesh on outMesh. The files are read only when the host asks
// for outMesh, each opened and closed within that compute; the sampling,
// names and blend are the cache library's (mc_play_frame).
#pragma once

#include "maya_forward.h"

#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

class MDataBlock;
class MPlug;

class MeshCacheNode : public MPxNode {
public:
    MeshCacheNode();
    ~MeshCacheNode() override;

    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    static void* creator();
    static MStatus initialize();

    static MTypeId id;

    // Inputs (each affects outMesh) and the output, in the order of creation.
    static MObject frame;      // "frame" / "fr"
    static MObject minFrame;   // "minFrame" / "mnf"
    static MObject maxFrame;   // "maxFrame" / "mxf"
    static MObject frameStep;  // "frameStep" / "fst"
    static MObject cachePath;  // "cachePath" / "cp": file name prefix
    static MObject outMesh;    // "outMesh" / "o"

private:
    friend struct MeshCacheNodeInspector;  // tests look at the kept sample

    // The last sample read: its points (blended, when a second sample was
    // read), the second sample's points, and the first sample's topology and
    // UVs. The output mesh takes no UVs; they are kept as the file gave them.
    MPointArray points;
    MPointArray nextPoints;
    MIntArray polygonCounts;
    MIntArray polygonConnects;
    MIntArray uvIds;
    MFloatArray uValues;
    MFloatArray vValues;
};
