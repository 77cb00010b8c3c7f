/*
 * Supplies the sinks that a mesh cache reader fills and hands the finished samples over to the
 * node's arrays. One way reads into library frames and builds host arrays from their blocks; the
 * other, compiled only where host arrays are contiguous, lets the reader write into arrays the
 * holder owns. In both, a caller gets a sink, has a frame read into it, and only then calls the
 * matching take method, so the node's arrays stay untouched until that call.
 */
#include "host_frame_reader.h"

#include <maya/MPoint.h>

namespace {

// Refuses every frame: the sink of a sample whose scratch could not be had.
int refuseSize(void*, const mc_counts*)
{
    return 0;
}

// One sink shared by all holders that lack a frame. It has no context and keeps nothing between
// reads; besides refuseSize, its entries are null.
mc_sink refusingSink = {0, refuseSize, 0, 0, 0, 0, 0, 0, 0};

mc_sink* sinkOf(mc_frame* frame)
{
    return frame != 0 ? mc_frame_sink(frame) : &refusingSink;
}

// Views the flat block as rows of four doubles, so point i starts at points[4 * i]. An empty block
// returns early and its pointer is never used.
MPointArray pointArrayOf(const double* points, unsigned int count)
{
    if (count == 0) {
        return MPointArray();
    }
    return MPointArray(reinterpret_cast<const double(*)[4]>(points), count);
}

MIntArray intArrayOf(const int32_t* values, unsigned int count)
{
    return count == 0 ? MIntArray() : MIntArray(values, count);
}

MFloatArray floatArrayOf(const float* values, unsigned int count)
{
    return count == 0 ? MFloatArray() : MFloatArray(values, count);
}

}  // namespace

HostSamplesViaScratch::HostSamplesViaScratch() : first_(mc_frame_new()), next_(mc_frame_new()) {}

HostSamplesViaScratch::~HostSamplesViaScratch()
{
    mc_frame_free(first_);
    mc_frame_free(next_);
}

mc_sink* HostSamplesViaScratch::firstSample()
{
    return sinkOf(first_);
}

mc_sink* HostSamplesViaScratch::nextSample()
{
    return sinkOf(next_);
}

void HostSamplesViaScratch::takeFirstSample(const HostFrameArrays& target)
{
    // Without a frame there is nothing to take, and the target keeps its contents.
    if (first_ == 0) {
        return;
    }
    mc_frame_view frame;
    mc_frame_get(first_, &frame);
    target.points = pointArrayOf(frame.points, frame.point_count);
    target.polygonCounts = intArrayOf(frame.polygon_counts, frame.polygon_count);
    target.polygonConnects = intArrayOf(frame.polygon_connects, frame.face_vertex_count);
    // UV ids run parallel to polygonConnects, one per face vertex, so both use the same count. The
    // u and v values have a count of their own.
    target.uvIds = intArrayOf(frame.uv_ids, frame.face_vertex_count);
    target.uValues = floatArrayOf(frame.u_values, frame.uv_count);
    target.vValues = floatArrayOf(frame.v_values, frame.uv_count);
}

void HostSamplesViaScratch::takeNextSample(MPointArray& points)
{
    if (next_ == 0) {
        return;
    }
    mc_frame_view frame;
    mc_frame_get(next_, &frame);
    points = pointArrayOf(frame.points, frame.point_count);
}

#if MESHCACHE_HOST_ARRAYS_CONTIGUOUS

// points() hands out the address of the first x as the start of a plain run of doubles; padding or
// extra members in MPoint would shift every later point.
static_assert(sizeof(MPoint) == 4 * sizeof(double), "an MPoint must be four packed doubles to be read in place");

namespace {

HostArraySink& sinkAt(void* context)
{
    return *static_cast<HostArraySink*>(context);
}

// A count from a file may be more than memory holds. A real SDK's setLength
// answers with a status; the stand-in's of a C++ build may grow a
// std::vector, which throws where exceptions are on.
template <typename Array>
bool sizeArray(Array& array, int32_t count)
{
    const unsigned int length = static_cast<unsigned int>(count);
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS)
    try {
        // Both the status and the resulting length are checked, so the reader is never given an
        // array shorter than it asked for.
        return array.setLength(length) && array.length() == length;
    } catch (...) {
        return false;
    }
#else
    return array.setLength(length) && array.length() == length;
#endif
}

// Pointers are taken only after size() and only for non-empty arrays
// (&array[0] of an empty array is out of range).
int32_t* storageOf(MIntArray* array)
{
    return (array == 0 || array->length() == 0) ? 0 : &(*array)[0];
}

float* storageOf(MFloatArray* array)
{
    return (array == 0 || array->length() == 0) ? 0 : &(*array)[0];
}

}  // namespace

// The sink stores this as the context that each static callback casts back, so the object must
// stay at one address, which is why copying is deleted. The null pointers mark a points-only read.
HostArraySink::HostArraySink(MPointArray& points)
    : points_(points), polygonCounts_(0), polygonConnects_(0), uvIds_(0), uValues_(0),
      vValues_(0), sink_{this,    size,    polygonCounts, polygonConnects, uvIds, HostArraySink::points,
                         uValues, vValues, uvsAbsent}
{}

HostArraySink::HostArraySink(const HostFrameArrays& arrays)
    : points_(arrays.points), polygonCounts_(&arrays.polygonCounts), polygonConnects_(&arrays.polygonConnects),
      uvIds_(&arrays.uvIds), uValues_(&arrays.uValues),
      vValues_(&arrays.vValues), sink_{this,    size,    polygonCounts, polygonConnects, uvIds, HostArraySink::points,
                                       uValues, vValues, uvsAbsent}
{}

int HostArraySink::size(void* context, const mc_counts* counts)
{
    HostArraySink& sink = sinkAt(context);
    if (!sizeArray(sink.points_, counts->points)) {
        return 0;
    }
    if (sink.polygonCounts_ == 0) {
        return 1;  // a points-only read
    }
    // Sizing stops at the first array that fails. Earlier ones may already have changed length,
    // which does no harm to the node when the arrays are a holder's own.
    return sizeArray(*sink.polygonCounts_, counts->polygons) &&
           sizeArray(*sink.polygonConnects_, counts->face_vertices) && sizeArray(*sink.uvIds_, counts->face_vertices) &&
           sizeArray(*sink.uValues_, counts->uvs) && sizeArray(*sink.vValues_, counts->uvs);
}

int32_t* HostArraySink::polygonCounts(void* context)
{
    return storageOf(sinkAt(context).polygonCounts_);
}

int32_t* HostArraySink::polygonConnects(void* context)
{
    return storageOf(sinkAt(context).polygonConnects_);
}

int32_t* HostArraySink::uvIds(void* context)
{
    return storageOf(sinkAt(context).uvIds_);
}

float* HostArraySink::uValues(void* context)
{
    return storageOf(sinkAt(context).uValues_);
}

float* HostArraySink::vValues(void* context)
{
    return storageOf(sinkAt(context).vValues_);
}

double* HostArraySink::points(void* context)
{
    // Four doubles per point are written from this address on. It is valid only until the array is
    // resized, so size() has to come first.
    MPointArray& points = sinkAt(context).points_;
    return points.length() == 0 ? 0 : &points[0].x;
}

void HostArraySink::uvsAbsent(void* context)
{
    HostArraySink& sink = sinkAt(context);
    // Testing one pointer covers both, since the constructors set the two together. Only the
    // coordinates are emptied; uvIds keeps the length size() gave it.
    if (sink.uValues_ != 0) {
        sink.uValues_->setLength(0);
        sink.vValues_->setLength(0);
    }
}

// The sinks refer to the member arrays themselves, not to the temporary struct, which is gone
// after this line. The arrays are declared before the sinks and so are built first.
HostSamplesInPlace::HostSamplesInPlace()
    : first_(HostFrameArrays{points_, polygonCounts_, polygonConnects_, uvIds_, uValues_, vValues_}), next_(nextPoints_)
{}

namespace {

// As an rvalue: moved where the arrays can be moved, copied where they
// cannot (the real ones have no move operations).
template <typename Array>
Array&& taken(Array& array)
{
    return static_cast<Array&&>(array);
}

}  // namespace

void HostSamplesInPlace::takeFirstSample(const HostFrameArrays& target)
{
    // What the holder's arrays contain after a move is not relied on, as size() sets their lengths
    // again for the next read.
    target.points = taken(points_);
    target.polygonCounts = taken(polygonCounts_);
    target.polygonConnects = taken(polygonConnects_);
    target.uvIds = taken(uvIds_);
    target.uValues = taken(uValues_);
    target.vValues = taken(vValues_);
}

void HostSamplesInPlace::takeNextSample(MPointArray& points)
{
    points = taken(nextPoints_);
}

#endif  // MESHCACHE_HOST_ARRAYS_CONTIGUOUS
