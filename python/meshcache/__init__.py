"""Mesh cache files (".mcf") from Python, read and written by the same code as
the playback node, the capture commands and the mcf tool.

A cache is one file per frame, "{prefix}.{frame}.mcf". Each frame holds a
polygon mesh (polygon sizes, face vertices with UV ids, points, UVs) or a
NURBS surface's control points only.

    import meshcache
    frame = meshcache.read_frame("cache/ripple.12.mcf")
    frame.points            # numpy float64, N x 3
    seq = meshcache.Sequence("cache/ripple")
    seq.frames, seq.step, seq.gaps
    played = seq.sample(10, min_frame=1, max_frame=24, frame_step=4)

Functions: read_frame, write_frame, read_obj; classes: Frame, Sequence,
Sample; every failure of a file is a CacheError carrying the message mcf
prints for it. Bad arrays handed to write_frame raise ValueError.
"""

from ._core import CacheError
from . import _core

__all__ = ["CacheError", "Frame", "Sample", "Sequence", "read_frame", "read_obj", "write_frame"]


class Frame:
    """One frame of a cache.

    polygon_counts, polygon_connects, uv_ids: int32 arrays (the corners of
    each polygon in turn, and each corner's UV id, -1 for none);
    points: float64, N x 3; u, v: float32 UV coordinates;
    variant: "mesh", or "nurbs" for a NURBS surface's control points (the
    topology arrays then hold the placeholder the capture writes).

    The arrays read from a file view the reader's own memory: nothing was
    copied, and they stay valid as long as any of them is referenced.
    """

    __slots__ = ("polygon_counts", "polygon_connects", "uv_ids", "points", "u", "v", "variant")

    def __init__(self, polygon_counts, polygon_connects, uv_ids, points, u, v, variant="mesh"):
        self.polygon_counts = polygon_counts
        self.polygon_connects = polygon_connects
        self.uv_ids = uv_ids
        self.points = points
        self.u = u
        self.v = v
        self.variant = variant

    @classmethod
    def _from_arrays(cls, arrays):
        return cls(arrays["polygon_counts"], arrays["polygon_connects"], arrays["uv_ids"], arrays["points"],
                   arrays["u"], arrays["v"], arrays["variant"])

    def __repr__(self):
        return "<meshcache.Frame %s: %d polygons, %d points, %d UVs>" % (
            self.variant, len(self.polygon_counts), len(self.points), len(self.u))


class Sample(Frame):
    """The mesh the playback node outputs for one requested frame.

    sample_frame, sample_file: the stored frame read first (it gives the
    topology); next_frame, weight: the stored frame blended toward and its
    weight (None without a frame step); blended: whether the second file
    was read and blended in; warnings: what mcf sample warns of (a second
    file missing or short leaves the first sample unblended, as in the node).
    """

    __slots__ = ("sample_frame", "sample_file", "next_frame", "weight", "blended", "warnings")

    @classmethod
    def _from_arrays(cls, arrays):
        sample = super()._from_arrays(arrays)
        for name in cls.__slots__:
            setattr(sample, name, arrays[name])
        return sample


def read_frame(path):
    """The frame in the cache file `path`, checked as `mcf validate` checks it.

    Raises CacheError ("PATH: reason") for a file that cannot be opened or
    does not hold one whole, consistent frame.
    """
    return Frame._from_arrays(_core.read_frame(str(path)))


def write_frame(path, frame=None, *, polygon_counts=None, polygon_connects=None, uv_ids=None, points=None,
                u=None, v=None, variant=None, force=False):
    """Writes one cache file, whole or not at all, as every output of the
    project is written (a temporary file flushed and renamed into place).

    Give a Frame, or its arrays by keyword: polygon_counts, polygon_connects,
    points (N x 3) and optionally uv_ids (one per face vertex, -1 for none)
    and u, v. variant="nurbs" writes control points only. Refuses, as mcf
    does, a folder and an existing file that is not a cache (unless force).
    Raises ValueError for arrays of the wrong shape or type, CacheError when
    the file cannot be written.
    """
    if frame is not None:
        polygon_counts = frame.polygon_counts if polygon_counts is None else polygon_counts
        polygon_connects = frame.polygon_connects if polygon_connects is None else polygon_connects
        uv_ids = frame.uv_ids if uv_ids is None else uv_ids
        points = frame.points if points is None else points
        u = frame.u if u is None else u
        v = frame.v if v is None else v
        variant = frame.variant if variant is None else variant
    variant = variant or "mesh"
    if variant == "nurbs":
        polygon_counts = [] if polygon_counts is None else polygon_counts
        polygon_connects = [] if polygon_connects is None else polygon_connects
    if polygon_counts is None or polygon_connects is None or points is None:
        raise ValueError("write_frame needs a frame, or polygon_counts, polygon_connects and points")
    _core.write_frame(str(path), polygon_counts, polygon_connects, uv_ids, points, u, v, variant, force)


def read_obj(path, threads=0):
    """The frame an OBJ file converts to, read exactly as `mcf from-obj` and
    the obj2mcf command read it. threads: 0 for one per core (a file above
    8 MiB is read in pieces), or a number. Raises CacheError
    ("PATH:LINE: reason", or "PATH: cannot open: reason").
    """
    return Frame._from_arrays(_core.read_obj(str(path), threads))


class Sequence:
    """The frames of one cache on disk, as `mcf ls PREFIX` lists them.

    frames: the stored frames, ascending; step: the step they were stored
    at; gaps: (first, last) runs of frames missing from that grid; missing:
    how many; leftovers: temporary files an interrupted write left behind;
    topology_changes: the frames where the counts change;
    record: what the sequence record says against the frames on disk, as a
    dict (None without a record): "summary" ("sealed, 48 of 48 frames, all
    match", the words of mcf ls), "problems" (one line each: frames changed
    since sealed, parts missing, ...), "sealed", "matches", "range" (first,
    last, step meant), "meant", "present", "unrecorded" and "open_parts"
    ((first, last, step) spans), "changed" and "lost" (frames), "read_errors"
    and "unreadable_records"; sealed: whether the record says every meant
    frame was written and they all still match.
    """

    def __init__(self, prefix):
        self.prefix = str(prefix)
        listing = _core.list_sequence(self.prefix)
        self.frames = listing["frames"]
        self.step = listing["step"]
        self.gaps = listing["gaps"]
        self.missing = listing["missing"]
        self.leftovers = listing["leftovers"]
        self.topology_changes = listing["topology_changes"]
        self.record = listing["record"]
        self.sealed = bool(self.record and self.record["sealed"] and self.record["matches"])

    def __repr__(self):
        if not self.frames:
            return "<meshcache.Sequence %r: no frames>" % self.prefix
        return "<meshcache.Sequence %r: frames %d..%d, step %d, %d missing>" % (
            self.prefix, self.frames[0], self.frames[-1], self.step, self.missing)

    def __len__(self):
        return len(self.frames)

    def __iter__(self):
        """(frame number, Frame) for each stored frame, in order."""
        for number in self.frames:
            yield number, self.read(number)

    def path(self, frame):
        """The file of `frame`: "{prefix}.{frame}.mcf"."""
        return "%s.%d.mcf" % (self.prefix, frame)

    def read(self, frame):
        """The stored frame `frame`, as read_frame reads it."""
        return read_frame(self.path(frame))

    def sample(self, frame, min_frame=None, max_frame=None, frame_step=1):
        """The mesh the playback node outputs at `frame` with these
        attributes (min_frame and max_frame default to the frames on disk,
        as mcf sample's do): the same playback sequence the node runs.
        Raises CacheError when the first sample cannot be read.
        """
        if min_frame is None:
            min_frame = self.frames[0] if self.frames else 1
        if max_frame is None:
            max_frame = self.frames[-1] if self.frames else 24
        return Sample._from_arrays(_core.sample(self.prefix, frame, min_frame, max_frame, frame_step))
