// A cache frame handed to Python as numpy arrays that view the library's own
// vectors: the frame is moved into one heap object, every array keeps it
// alive, and nothing is copied on the way out.
#pragma once

#include <pybind11/pybind11.h>

#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"

namespace meshcache_python {

// {"polygon_counts", "polygon_connects", "uv_ids": int32, "points": float64
// N x 3 (a view that skips each point's w), "u", "v": float32, "variant":
// "mesh" or "nurbs"}.
pybind11::dict frameArrays(meshcache::CacheFrame&& frame, meshcache::CacheVariant variant);

// The frame described by Python arrays (anything numpy converts), checked
// for the shapes a cache frame needs; raises ValueError naming the array
// that does not fit. `uvIds` and `u`/`v` may be None: ids of -1, no UVs.
meshcache::CacheFrame frameFromArrays(const pybind11::object& polygonCounts, const pybind11::object& polygonConnects,
                                      const pybind11::object& uvIds, const pybind11::object& points,
                                      const pybind11::object& u, const pybind11::object& v);

}  // namespace meshcache_python
