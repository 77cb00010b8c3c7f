#include "host_frame_writer.h"

#include <maya/MPoint.h>

namespace {

unsigned int uvCountOf(const HostMeshArrays& mesh)
{
    return mesh.uValues.length() < mesh.vValues.length() ? mesh.uValues.length() : mesh.vValues.length();
}

// get() copies a whole array out; an array longer than the section it
// gives is copied element by element up to the section's end.
template <typename Array, typename Value>
void copyInto(const Array& array, Value* block, unsigned int count)
{
    if (array.length() == count) {
        array.get(block);
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        block[i] = array[i];
    }
}

// Frees the scratch frame on every way out.
class ScratchFrame {
public:
    ScratchFrame() : frame_(mc_frame_new()) {}
    ~ScratchFrame() { mc_frame_free(frame_); }
    ScratchFrame(const ScratchFrame&) = delete;
    ScratchFrame& operator=(const ScratchFrame&) = delete;
    mc_frame* get() const { return frame_; }

private:
    mc_frame* frame_;
};

mc_write_outcome outOfMemory(char** why)
{
    if (why != 0) {
        *why = 0;
    }
    return MC_WRITE_NOT_DONE;
}

}  // namespace

// A real SDK promises nothing about how its arrays store their elements, only
// that get() copies them out as blocks: each section goes through the
// scratch frame, which is the one copy the writer needs anyway.
mc_write_outcome writeHostMeshViaScratch(const char* path, const HostMeshArrays& mesh, char** why)
{
    ScratchFrame scratch;
    mc_counts counts;
    counts.polygons = static_cast<int32_t>(mesh.polygonCounts.length());
    counts.points = static_cast<int32_t>(mesh.points.length());
    counts.face_vertices = static_cast<int32_t>(mesh.polygonConnects.length());
    counts.uvs = static_cast<int32_t>(uvCountOf(mesh));
    if (scratch.get() == 0 || !mc_frame_resize(scratch.get(), &counts)) {
        return outOfMemory(why);
    }
    mc_frame* frame = scratch.get();
    const unsigned int faceVertexCount = mesh.polygonConnects.length();
    const bool uvIdsWhole = mesh.uvIds.length() >= faceVertexCount;
    copyInto(mesh.polygonCounts, mc_frame_polygon_counts(frame), mesh.polygonCounts.length());
    copyInto(mesh.polygonConnects, mc_frame_polygon_connects(frame), faceVertexCount);
    if (uvIdsWhole) {
        copyInto(mesh.uvIds, mc_frame_uv_ids(frame), faceVertexCount);
    }
    if (mesh.points.length() > 0) {
        mesh.points.get(reinterpret_cast<double(*)[4]>(mc_frame_points(frame)));
    }
    copyInto(mesh.uValues, mc_frame_u_values(frame), static_cast<unsigned int>(counts.uvs));
    copyInto(mesh.vValues, mc_frame_v_values(frame), static_cast<unsigned int>(counts.uvs));

    mc_frame_view view;
    mc_frame_get(frame, &view);
    if (!uvIdsWhole) {
        view.uv_ids = 0;  // fewer UV ids than face vertices: the writer refuses the frame
    }
    return mc_write_mesh_file(path, &view, why);
}

mc_write_outcome writeHostCvsViaScratch(const char* path, const MPointArray& cvs, char** why)
{
    ScratchFrame scratch;
    mc_counts counts = {0, static_cast<int32_t>(cvs.length()), 0, 0};
    if (scratch.get() == 0 || !mc_frame_resize(scratch.get(), &counts)) {
        return outOfMemory(why);
    }
    if (cvs.length() > 0) {
        cvs.get(reinterpret_cast<double(*)[4]>(mc_frame_points(scratch.get())));
    }
    return mc_write_nurbs_file(path, mc_frame_points(scratch.get()), cvs.length(), why);
}

#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS

// The writer reads the host's arrays where they are.
static_assert(sizeof(MPoint) == 4 * sizeof(double), "an MPoint must be four packed doubles");

namespace {

// Only the non-const operator[] gives a reference into the array.
int32_t* firstOf(MIntArray& array)
{
    return array.length() == 0 ? 0 : &array[0];
}

float* firstOf(MFloatArray& array)
{
    return array.length() == 0 ? 0 : &array[0];
}

const double* firstOf(MPointArray& points)
{
    return points.length() == 0 ? 0 : &points[0].x;
}

}  // namespace

mc_write_outcome writeHostMeshInPlace(const char* path, HostMeshArrays& mesh, char** why)
{
    mc_frame_view view;
    view.polygon_counts = firstOf(mesh.polygonCounts);
    view.polygon_count = mesh.polygonCounts.length();
    view.polygon_connects = firstOf(mesh.polygonConnects);
    view.face_vertex_count = mesh.polygonConnects.length();
    // Fewer UV ids than face vertices: the writer refuses the frame.
    view.uv_ids = mesh.uvIds.length() >= view.face_vertex_count ? firstOf(mesh.uvIds) : 0;
    view.points = firstOf(mesh.points);
    view.point_count = mesh.points.length();
    view.u_values = firstOf(mesh.uValues);
    view.v_values = firstOf(mesh.vValues);
    view.uv_count = uvCountOf(mesh);
    return mc_write_mesh_file(path, &view, why);
}

mc_write_outcome writeHostCvsInPlace(const char* path, MPointArray& cvs, char** why)
{
    return mc_write_nurbs_file(path, firstOf(cvs), cvs.length(), why);
}

#endif  // MESHCACHE_HOST_ARRAYS_CONTIGUOUS

mc_write_outcome writeHostMesh(const char* path, HostMeshArrays& mesh, char** why)
{
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
    return writeHostMeshInPlace(path, mesh, why);
#else
    return writeHostMeshViaScratch(path, mesh, why);
#endif
}

mc_write_outcome writeHostCvs(const char* path, MPointArray& cvs, char** why)
{
#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS
    return writeHostCvsInPlace(path, cvs, why);
#else
    return writeHostCvsViaScratch(path, cvs, why);
#endif
}
