// Writing a frame from the host's own arrays into a mesh cache file: the
// capture side of the adapter (host_frame_reader.h is the playback side).
// In place where the stand-in promises contiguous arrays, through one scratch
// block per section where a real SDK promises nothing (see
// host_frame_reader.h for the promise).
#pragma once

#include "maya_forward.h"

#include <cstdio>

#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>

#include "meshcache/cache_status.h"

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

// Writes the frame (meshcache::writeCacheFrame): P from polygonCounts, F from
// polygonConnects (uvIds must hold at least F), V from points, U from the
// shorter of uValues and vValues. Taken by reference only because the host
// hands out its storage through the non-const operator[]; nothing changes.
meshcache::CacheStatus writeHostMesh(std::FILE* stream, HostMeshArrays& mesh);
// The NURBS variant from the surface's control vertices.
meshcache::CacheStatus writeHostCvs(std::FILE* stream, MPointArray& cvs);

meshcache::CacheStatus writeHostMeshViaScratch(std::FILE* stream, const HostMeshArrays& mesh);
meshcache::CacheStatus writeHostCvsViaScratch(std::FILE* stream, const MPointArray& cvs);
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
meshcache::CacheStatus writeHostMeshInPlace(std::FILE* stream, HostMeshArrays& mesh);
meshcache::CacheStatus writeHostCvsInPlace(std::FILE* stream, MPointArray& cvs);
#endif
