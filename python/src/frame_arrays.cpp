/*
 * Carries a cache frame across to Python and back. On the way out the frame moves into one heap
 * object held by a capsule, and the arrays point into its vectors, so a vector must not change
 * size once a view of it exists. On the way in each argument goes through numpy's asarray, is
 * checked for shape and kind and is copied into a vector of a new frame; lengths that must agree
 * are compared after that.
 */
#include "frame_arrays.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace meshcache_python {

namespace {

// Passing the capsule as base is what makes the array a view: without a base pybind11 copies the
// data. The array holds a reference to the capsule, so the frame lives on even when the dict is
// gone and a single array is left.
template <typename T>
py::array view(std::vector<T>& values, const py::capsule& owner)
{
    return py::array_t<T>({static_cast<py::ssize_t>(values.size())}, {static_cast<py::ssize_t>(sizeof(T))},
                          values.data(), owner);
}

const char* variantName(meshcache::CacheVariant variant)
{
    return variant == meshcache::CacheVariant::Nurbs ? "nurbs" : "mesh";
}

py::array asNumpy(const py::object& value)
{
    return py::module_::import("numpy").attr("asarray")(value);
}

// numpy's one-letter kind: 'i' signed, 'u' unsigned, 'f' floating, 'b' boolean. It leaves the
// width out, so int16 and int64 pass the same test.
char dtypeKind(const py::array& array)
{
    return array.dtype().attr("kind").cast<std::string>()[0];
}

// A 1-D array of whole numbers that fit in 32 bits, as int32. Floats are
// refused rather than truncated: a vertex id of 2.7 is a mistake, not a 2.
std::vector<std::int32_t> int32Column(const char* name, const py::object& value)
{
    const py::array array = asNumpy(value);
    const char kind = dtypeKind(array);
    // numpy turns an empty list into a float64 array, so the kind counts only when there are
    // elements; otherwise [] would be refused.
    if (array.ndim() != 1 || (array.size() > 0 && kind != 'i' && kind != 'u')) {
        throw py::value_error(std::string(name) + ": expected a 1-D array of whole numbers");
    }
    // A forced cast straight to int32 would wrap 3000000000 to -1294967296 unnoticed; in int64 it
    // survives for the range check below. The c_style flag gives contiguous data, so a sliced
    // input can be read by plain index.
    const auto wide = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(array);
    // On failure ensure clears the Python error and returns an empty object, so the error has to
    // be raised here.
    if (!wide) {
        throw py::value_error(std::string(name) + ": does not fit in 64-bit whole numbers");
    }
    std::vector<std::int32_t> column(static_cast<std::size_t>(wide.size()));
    const std::int64_t* data = wide.data();
    for (std::size_t i = 0; i < column.size(); ++i) {
        if (data[i] < std::numeric_limits<std::int32_t>::min() || data[i] > std::numeric_limits<std::int32_t>::max()) {
            throw py::value_error(std::string(name) + "[" + std::to_string(i) + "] = " + std::to_string(data[i]) +
                                  " does not fit in 32 bits");
        }
        column[i] = static_cast<std::int32_t>(data[i]);
    }
    return column;
}

// Takes whole numbers as well as floats; a filled array of another kind, such as booleans, is
// refused. Doubles are rounded to the nearest 32-bit float without complaint.
std::vector<float> floatColumn(const char* name, const py::object& value)
{
    const py::array array = asNumpy(value);
    const char kind = dtypeKind(array);
    if (array.ndim() != 1 || (array.size() > 0 && kind != 'f' && kind != 'i' && kind != 'u')) {
        throw py::value_error(std::string(name) + ": expected a 1-D array of numbers");
    }
    const auto narrow = py::array_t<float, py::array::c_style | py::array::forcecast>::ensure(array);
    return std::vector<float>(narrow.data(), narrow.data() + narrow.size());
}

std::vector<meshcache::CachePoint> pointRows(const py::object& value)
{
    const py::array array = asNumpy(value);
    const char kind = dtypeKind(array);
    // Both [] with shape (0,) and an array of shape (0, 3) stand for no points.
    const bool empty = array.size() == 0 && (array.ndim() == 1 || array.ndim() == 2);
    if (!empty && (array.ndim() != 2 || array.shape(1) != 3 || (kind != 'f' && kind != 'i' && kind != 'u'))) {
        throw py::value_error("points: expected an N x 3 array of numbers");
    }
    const auto rows = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(array);
    // A 4 x 0 array passes as empty yet has a first dimension of 4, so the count is forced to 0;
    // the loop would otherwise read elements that do not exist.
    const std::size_t count = empty ? 0 : static_cast<std::size_t>(rows.shape(0));
    std::vector<meshcache::CachePoint> points(count);
    const double* data = rows.data();
    for (std::size_t i = 0; i < count; ++i) {
        // Row 1 is data[3], data[4] and data[5]. Python sees no w, so it is set to 1 here,
        // whatever a frame read earlier held.
        points[i] = meshcache::CachePoint{data[3 * i], data[3 * i + 1], data[3 * i + 2], 1.0};
    }
    return points;
}

}  // namespace

py::dict frameArrays(meshcache::CacheFrame&& frame, meshcache::CacheVariant variant)
{
    // The capsule takes over the heap object at once; its deleter frees the frame when the last
    // reference to the capsule goes.
    auto* owned = new meshcache::CacheFrame(std::move(frame));
    const py::capsule owner(owned, [](void* held) { delete static_cast<meshcache::CacheFrame*>(held); });
    py::dict arrays;
    arrays["polygon_counts"] = view(owned->polygonCounts, owner);
    arrays["polygon_connects"] = view(owned->polygonConnects, owner);
    // The ids column may be longer than the corners (writers may pad it);
    // only one per corner is the frame's.
    owned->uvIds.resize(owned->polygonConnects.size(), -1);
    // Taken only after the resize, which may reallocate and would leave an earlier view pointing
    // at freed memory.
    arrays["uv_ids"] = view(owned->uvIds, owner);
    // Each point is x, y, z, w in memory: three columns of a 32-byte row.
    const auto pointCount = static_cast<py::ssize_t>(owned->points.size());
    // Calling front() on an empty vector is undefined, hence the null pointer when there are no
    // points.
    arrays["points"] =
        py::array_t<double>({pointCount, py::ssize_t{3}},
                            {static_cast<py::ssize_t>(sizeof(meshcache::CachePoint)), py::ssize_t{sizeof(double)}},
                            owned->points.empty() ? nullptr : &owned->points.front().x, owner);
    arrays["u"] = view(owned->uValues, owner);
    arrays["v"] = view(owned->vValues, owner);
    arrays["variant"] = variantName(variant);
    return arrays;
}

meshcache::CacheFrame frameFromArrays(const py::object& polygonCounts, const py::object& polygonConnects,
                                      const py::object& uvIds, const py::object& points, const py::object& u,
                                      const py::object& v)
{
    meshcache::CacheFrame frame;
    frame.polygonCounts = int32Column("polygon_counts", polygonCounts);
    frame.polygonConnects = int32Column("polygon_connects", polygonConnects);
    if (uvIds.is_none()) {
        frame.uvIds.assign(frame.polygonConnects.size(), -1);
    } else {
        frame.uvIds = int32Column("uv_ids", uvIds);
        if (frame.uvIds.size() != frame.polygonConnects.size()) {
            throw py::value_error("uv_ids: " + std::to_string(frame.uvIds.size()) + " ids for " +
                                  std::to_string(frame.polygonConnects.size()) + " face vertices");
        }
    }
    frame.points = pointRows(points);
    // A lone u or v is refused before either is converted. With both None the two vectors stay
    // empty.
    if (u.is_none() != v.is_none()) {
        throw py::value_error("u and v: give both or neither");
    }
    if (!u.is_none()) {
        frame.uValues = floatColumn("u", u);
        frame.vValues = floatColumn("v", v);
        if (frame.uValues.size() != frame.vValues.size()) {
            throw py::value_error("u and v: " + std::to_string(frame.uValues.size()) + " and " +
                                  std::to_string(frame.vValues.size()) + " values");
        }
    }
    return frame;
}

}  // namespace meshcache_python
