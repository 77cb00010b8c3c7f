/*
 * Writes mesh and NURBS frame files and builds capture file names for C callers. Each write
 * function passes writeFrameFile a small function that puts the content on a stream;
 * writeFrameFile runs it through writeFileAtomically and turns the status into an outcome and a
 * reason. The OBJ conversion writes through the same function.
 */
#include <cstdio>
#include <new>
#include <string>

#include "meshcache/atomic_file.h"
#include "meshcache/cache_io.h"
#include "meshcache/file_names.h"
#include "meshcache/meshcache_c.h"
#include "text.h"
#include "writing.h"

namespace meshcache_c {

mc_write_outcome writeFrameFile(const char* path, const meshcache::FileContentWriter& writeContent, char** why)
{
    try {
        const meshcache::FileWriteStatus written = meshcache::writeFileAtomically(path, writeContent);
        if (written) {
            return MC_WRITTEN;
        }
        giveText(why, meshcache::describe(written));
        // Only a failed open has an outcome of its own; the other errors all come back as
        // MC_WRITE_NOT_DONE, with `why` telling them apart.
        return written.error == meshcache::FileWriteError::CannotOpen ? MC_WRITE_CANNOT_OPEN : MC_WRITE_NOT_DONE;
    } catch (...) {
        // Exceptions end here because the callers are C functions, through which none may pass.
        giveText(why, "out of memory");
        return MC_WRITE_NOT_DONE;
    }
}

}  // namespace meshcache_c

namespace {

// Takes over pointers and counts without copying the arrays, so the caller's storage must stay
// unchanged until the write returns. Points are counted in fours: a point_count of 8 needs 32
// doubles.
meshcache::CacheFrameView viewOf(const mc_frame_view& frame)
{
    meshcache::CacheFrameView view;
    view.polygonCounts = frame.polygon_counts;
    view.polygonCount = frame.polygon_count;
    view.polygonConnects = frame.polygon_connects;
    view.uvIds = frame.uv_ids;
    view.faceVertexCount = frame.face_vertex_count;
    view.points = reinterpret_cast<const meshcache::CachePoint*>(frame.points);
    view.pointCount = frame.point_count;
    view.uValues = frame.u_values;
    view.vValues = frame.v_values;
    view.uvCount = frame.uv_count;
    return view;
}

}  // namespace

extern "C" {

char* mc_capture_file_name(const char* folder, const char* name, std::int32_t frame)
{
    try {
        return meshcache_c::copyText(meshcache::captureFileName(folder, name, frame));
    } catch (...) {
        return nullptr;
    }
}

mc_write_outcome mc_write_mesh_file(const char* path, const mc_frame_view* frame, char** why)
{
    const meshcache::CacheFrameView view = viewOf(*frame);
    return meshcache_c::writeFrameFile(
        path, [&view](std::FILE* stream, std::string&) { return meshcache::writeCacheFrame(stream, view).ok(); }, why);
}

mc_write_outcome mc_write_nurbs_file(const char* path, const double* cvs, std::uint32_t count, char** why)
{
    // `count` is the number of control vertices, not of doubles: 10 of them take 40 doubles from
    // `cvs`.
    const auto* points = reinterpret_cast<const meshcache::CachePoint*>(cvs);
    return meshcache_c::writeFrameFile(
        path,
        [points, count](std::FILE* stream, std::string&) {
            return meshcache::writeNurbsCacheFrame(stream, points, count).ok();
        },
        why);
}

}  // extern "C"
