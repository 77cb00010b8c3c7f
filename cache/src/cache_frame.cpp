/*
 * Lends out a frame's vectors as plain pointers and counts; the view stays valid while the frame
 * lives and its vectors are not resized.
 */
#include "meshcache/cache_frame.h"

#include <cassert>

namespace meshcache {

CacheFrameView viewOf(const CacheFrame& frame)
{
    // The counts below come from polygonConnects and uValues, so the partner arrays must be at
    // least as long.
    assert(frame.uvIds.size() >= frame.polygonConnects.size());
    assert(frame.vValues.size() >= frame.uValues.size());
    CacheFrameView view;
    view.polygonCounts = frame.polygonCounts.data();
    view.polygonCount = frame.polygonCounts.size();
    view.polygonConnects = frame.polygonConnects.data();
    view.uvIds = frame.uvIds.data();
    view.faceVertexCount = frame.polygonConnects.size();
    view.points = frame.points.data();
    view.pointCount = frame.points.size();
    view.uValues = frame.uValues.data();
    view.vValues = frame.vValues.data();
    view.uvCount = frame.uValues.size();
    return view;
}

}  // namespace meshcache
