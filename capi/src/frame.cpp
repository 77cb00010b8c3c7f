/*
 * Keeps one frame's arrays in the library's memory and lets C code fill them in two ways: through
 * the callback table from mc_frame_sink, or by mc_frame_resize followed by writes through the
 * array pointers. The callbacks receive the mc_frame itself as their context and forward to its
 * filler, which was built on the same frame, so both ways end in the same arrays. mc_frame_get
 * then reports pointers and counts from them.
 */
#include "frame.h"

#include <new>
#include <stdexcept>

#include "sink_adapter.h"

namespace {

// The cast holds only for an mc_frame: the constructor puts `this` into the sink's context, and
// these callbacks must not be given another one.
meshcache::FrameContainerSink& fillerOf(void* context)
{
    return static_cast<mc_frame*>(context)->filler;
}

int sizeFiller(void* context, const mc_counts* counts)
{
    meshcache::CacheHeader header;
    header.polygonCount = counts->polygons;
    header.vertexCount = counts->points;
    header.faceVertexCount = counts->face_vertices;
    header.uvCount = counts->uvs;
    return fillerOf(context).size(header) ? 1 : 0;
}

std::int32_t* fillerPolygonCounts(void* context)
{
    return fillerOf(context).polygonCounts();
}

std::int32_t* fillerPolygonConnects(void* context)
{
    return fillerOf(context).polygonConnects();
}

std::int32_t* fillerUvIds(void* context)
{
    return fillerOf(context).uvIds();
}

// A CachePoint is four packed doubles, so the array can be handed out as plain doubles: point 2
// starts at index 8.
double* fillerPoints(void* context)
{
    return reinterpret_cast<double*>(fillerOf(context).points());
}

float* fillerUValues(void* context)
{
    return fillerOf(context).uValues();
}

float* fillerVValues(void* context)
{
    return fillerOf(context).vValues();
}

void fillerUvsAbsent(void* context)
{
    fillerOf(context).uvsAbsent();
}

// data() of an empty vector need not be null, while the C interface promises NULL for an empty
// array.
template <typename Value>
Value* firstOf(std::vector<Value>& values)
{
    return values.empty() ? nullptr : values.data();
}

template <typename Value>
const Value* firstOf(const std::vector<Value>& values)
{
    return values.empty() ? nullptr : values.data();
}

// A negative count becomes 0; cast directly, -1 would turn into the largest size_t.
std::size_t countOf(std::int32_t count)
{
    return count > 0 ? static_cast<std::size_t>(count) : 0u;
}

}  // namespace

// The sink's entries are positional and must follow the field order of mc_sink. Because it stores
// `this`, a copied mc_frame would have a sink that still fills the original.
mc_frame::mc_frame()
    : filler(frame), sink{this,         sizeFiller,    fillerPolygonCounts, fillerPolygonConnects, fillerUvIds,
                          fillerPoints, fillerUValues, fillerVValues,       fillerUvsAbsent}
{}

extern "C" {

mc_frame* mc_frame_new(void)
{
    return new (std::nothrow) mc_frame();
}

void mc_frame_free(mc_frame* frame)
{
    delete frame;
}

mc_sink* mc_frame_sink(mc_frame* frame)
{
    return &frame->sink;
}

int mc_frame_resize(mc_frame* frame, const mc_counts* counts)
{
    meshcache::CacheFrame& held = frame->frame;
    // assign overwrites old elements too, so no value of an earlier frame survives. It throws
    // bad_alloc when memory runs out and length_error for a count above the vector's max_size;
    // both lead to the reset below.
    try {
        held.polygonCounts.assign(countOf(counts->polygons), 0);
        held.polygonConnects.assign(countOf(counts->face_vertices), 0);
        held.uvIds.assign(countOf(counts->face_vertices), 0);
        held.points.assign(countOf(counts->points), meshcache::CachePoint());
        held.uValues.assign(countOf(counts->uvs), 0.0f);
        held.vValues.assign(countOf(counts->uvs), 0.0f);
        return 1;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Some arrays may already have their new size when a later one fails; emptying the whole frame
    // keeps the counts in agreement.
    held = meshcache::CacheFrame();
    return 0;
}

void mc_frame_get(const mc_frame* frame, mc_frame_view* view)
{
    const meshcache::CacheFrame& held = frame->frame;
    view->polygon_counts = firstOf(held.polygonCounts);
    view->polygon_count = static_cast<std::uint32_t>(held.polygonCounts.size());
    view->polygon_connects = firstOf(held.polygonConnects);
    view->uv_ids = firstOf(held.uvIds);
    // One count stands for both polygon_connects and uv_ids, so the two vectors must be equally
    // long, as mc_frame_resize makes them.
    view->face_vertex_count = static_cast<std::uint32_t>(held.polygonConnects.size());
    view->points = reinterpret_cast<const double*>(firstOf(held.points));
    view->point_count = static_cast<std::uint32_t>(held.points.size());
    view->u_values = firstOf(held.uValues);
    view->v_values = firstOf(held.vValues);
    view->uv_count = static_cast<std::uint32_t>(held.uValues.size());
}

std::int32_t* mc_frame_polygon_counts(mc_frame* frame)
{
    return firstOf(frame->frame.polygonCounts);
}

std::int32_t* mc_frame_polygon_connects(mc_frame* frame)
{
    return firstOf(frame->frame.polygonConnects);
}

std::int32_t* mc_frame_uv_ids(mc_frame* frame)
{
    return firstOf(frame->frame.uvIds);
}

double* mc_frame_points(mc_frame* frame)
{
    return reinterpret_cast<double*>(firstOf(frame->frame.points));
}

float* mc_frame_u_values(mc_frame* frame)
{
    return firstOf(frame->frame.uValues);
}

float* mc_frame_v_values(mc_frame* frame)
{
    return firstOf(frame->frame.vValues);
}

}  // extern "C"
