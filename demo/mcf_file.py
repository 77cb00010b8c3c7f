"""Reads one mesh cache file (.mcf) for the demo's checker, on its own:
nothing of the project's C++ is used, so the checks are a second reading
of the format, not the reader under test reading its own output.

Layout: a header of four little-endian int32 (polygons P, points V,
face vertices F, UVs U), then P int32 polygon sizes, F pairs of int32
(vertex id, UV id), V triples of float64 points and U pairs of float64 UVs.
"""
import struct

HEADER = struct.Struct("<4i")


class CacheFileError(Exception):
    pass


class CacheFile:
    def __init__(self, path, polygon_counts, vertex_ids, uv_ids, points, uvs):
        self.path = path
        self.polygon_counts = polygon_counts  # tuple of int
        self.vertex_ids = vertex_ids  # tuple of int, one per face vertex
        self.uv_ids = uv_ids  # tuple of int, one per face vertex
        self.points = points  # list of (x, y, z)
        self.uvs = uvs  # list of (u, v)


def read_cache_file(path):
    """The whole file, or CacheFileError when it is not exactly as long as
    its header says (the reduced NURBS form is not expected here)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER.size:
        raise CacheFileError("%s: %d bytes, shorter than the 16-byte header" % (path, len(data)))
    polygons, vertices, face_vertices, uv_count = HEADER.unpack_from(data, 0)
    if min(polygons, vertices, face_vertices, uv_count) < 0:
        raise CacheFileError("%s: negative count in the header %r" % (path, (polygons, vertices, face_vertices,
                                                                              uv_count)))
    expected = HEADER.size + 4 * polygons + 8 * face_vertices + 24 * vertices + 16 * uv_count
    if len(data) != expected:
        raise CacheFileError("%s: %d bytes, the header implies %d" % (path, len(data), expected))
    at = HEADER.size
    polygon_counts = struct.unpack_from("<%di" % polygons, data, at)
    at += 4 * polygons
    pairs = struct.unpack_from("<%di" % (2 * face_vertices), data, at)
    at += 8 * face_vertices
    flat_points = struct.unpack_from("<%dd" % (3 * vertices), data, at)
    at += 24 * vertices
    flat_uvs = struct.unpack_from("<%dd" % (2 * uv_count), data, at)
    points = [flat_points[i:i + 3] for i in range(0, len(flat_points), 3)]
    uvs = [flat_uvs[i:i + 2] for i in range(0, len(flat_uvs), 2)]
    return CacheFile(path, polygon_counts, pairs[0::2], pairs[1::2], points, uvs)
