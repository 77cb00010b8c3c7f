// Writing a frame from the host's own arrays into a mesh cache file: the
// capture side of the adapter (host_frame_reader.h is the playback side).
// In place where the stand-in promises contiguous arrays, through one scratch
// frame of the cache library where a real SDK promises nothing (see
// host_frame_reader.h for the promise). The file is written all or nothing
// (mc_write_mesh_file).
#pragma once

#include "maya_forward.h"

#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>

#include "meshcache/meshcache_c.h"

// One mesh frame in the host's own arrays, as MFnMesh and MItMeshPolygon
// fill them.
struct HostMeshArrays {
    MIntArray polygonCounts;
    MIntArray polygonConnects;
    MIntArray uvIds;
    MPointArray points;
    MFloatArray uValues;
    MFloatArray vValues;
};

// Writes the frame to `path`: P from polygonCounts, F from polygonConnects
// (uvIds must hold at least F), V from points, U from the shorter of uValues
// and vValues. On failure `why` receives the reason (for mc_text_free).
// Taken by reference only because the host hands out its storage through
// the non-const operator[]; nothing changes.
mc_write_outcome writeHostMesh(const char* path, HostMeshArrays& mesh, char** why);
// The NURBS variant from the surface's control vertices.
mc_write_outcome writeHostCvs(const char* path, MPointArray& cvs, char** why);

mc_write_outcome writeHostMeshViaScratch(const char* path, const HostMeshArrays& mesh, char** why);
mc_write_outcome writeHostCvsViaScratch(const char* path, const MPointArray& cvs, char** why);
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
mc_write_outcome writeHostMeshInPlace(const char* path, HostMeshArrays& mesh, char** why);
mc_write_outcome writeHostCvsInPlace(const char* path, MPointArray& cvs, char** why);
#endif
