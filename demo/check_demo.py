#!/usr/bin/env python3
"""Checks what a demo run left in its output folder against the OBJ files it
started from, reading every file on its own (demo/mcf_file.py):

- each converted cache holds exactly the OBJ file's points, its texture
  coordinates as 32-bit floats, and its quads;
- each frame captured from the every-frame playback has the source's
  topology and the source's points under the demo's transform;
- each frame captured from the stepped playback has the points of the
  linear blend of the two stored frames the node reads, under the same
  transform, with the weight worked out here from the frame numbers;
- optionally, `mcf validate` passes on every cache file written.

Usage: check_demo.py OUT_DIR [--mcf PATH]   (exit status 1 when a check fails)
"""
import argparse
import math
import os
import struct
import subprocess
import sys

# Imported from the source tree: leave no bytecode beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import demo_layout as dl  # noqa: E402
from mcf_file import CacheFileError, read_cache_file  # noqa: E402


class Check:
    def __init__(self, title):
        self.title = title
        self.failures = []
        self.notes = []
        self.files = 0
        self.worst = 0.0  # largest point distance seen
        self.worst_at = ""

    @property
    def ok(self):
        return not self.failures

    def fail(self, text):
        self.failures.append(text)

    def distance(self, value, where):
        if not value <= self.worst or not self.worst_at:
            self.worst = value
            self.worst_at = where


class ObjFrame:
    def __init__(self, points, uvs, polygon_counts, vertex_ids, uv_ids):
        self.points = points
        self.uvs = uvs
        self.polygon_counts = polygon_counts
        self.vertex_ids = vertex_ids
        self.uv_ids = uv_ids


def read_obj(path):
    """Points, texture coordinates and faces of an OBJ file written as the
    generator writes them (corners v/vt/vn or v/vt), ids counted from 0."""
    points, uvs, counts, vertex_ids, uv_ids = [], [], [], [], []
    with open(path, "r", encoding="ascii") as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "v":
                points.append((float(words[1]), float(words[2]), float(words[3])))
            elif words[0] == "vt":
                uvs.append((float(words[1]), float(words[2])))
            elif words[0] == "f":
                counts.append(len(words) - 1)
                for corner in words[1:]:
                    ids = corner.split("/", 2)
                    vertex_ids.append(int(ids[0]) - 1)
                    uv_ids.append(int(ids[1]) - 1)
    return ObjFrame(points, uvs, tuple(counts), tuple(vertex_ids), tuple(uv_ids))


def as_float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def world_transform(translate, rotate_degrees):
    """p -> p * Rx * Ry * Rz + T, points as row vectors."""
    def rows(axis, degrees):
        c = math.cos(math.radians(degrees))
        s = math.sin(math.radians(degrees))
        if axis == 0:
            return ((1.0, 0.0, 0.0), (0.0, c, s), (0.0, -s, c))
        if axis == 1:
            return ((c, 0.0, -s), (0.0, 1.0, 0.0), (s, 0.0, c))
        return ((c, s, 0.0), (-s, c, 0.0), (0.0, 0.0, 1.0))

    matrix = ((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0))
    for axis in range(3):
        r = rows(axis, rotate_degrees[axis])
        matrix = tuple(tuple(sum(matrix[i][k] * r[k][j] for k in range(3)) for j in range(3)) for i in range(3))

    (m00, m01, m02), (m10, m11, m12), (m20, m21, m22) = matrix
    tx, ty, tz = translate

    def apply(p):
        x, y, z = p
        return (x * m00 + y * m10 + z * m20 + tx, x * m01 + y * m11 + z * m21 + ty, x * m02 + y * m12 + z * m22 + tz)

    return apply


def blend(points, next_points, weight):
    """The node's blend: p + weight * (q - p), per coordinate."""
    return [tuple(p[i] + weight * (q[i] - p[i]) for i in range(3)) for p, q in zip(points, next_points)]


def largest_distance(points, expected):
    worst, worst_index = 0.0, 0
    for index, (p, q) in enumerate(zip(points, expected)):
        d = math.dist(p, q)
        if math.isnan(d):
            return d, index  # worse than any distance
        if d > worst:
            worst, worst_index = d, index
    return worst, worst_index


def frame_caches(check, folder, frames):
    """(frame, name, cache) for each frame's cache file in `folder` that reads,
    `name` being its path from the output folder; one that does not read is a
    failure of `check`."""
    for frame in frames:
        path = dl.Layout.frame_file(folder, frame, "mcf")
        try:
            cache = read_cache_file(path)
        except (OSError, CacheFileError) as error:
            check.fail(str(error))
            continue
        check.files += 1
        yield frame, os.path.relpath(path, os.path.dirname(folder)), cache


def check_conversion(check, folder, frames, sources):
    for frame, name, cache in frame_caches(check, folder, frames):
        obj = sources[frame]
        if cache.polygon_counts != obj.polygon_counts or cache.vertex_ids != obj.vertex_ids:
            check.fail("%s: faces differ from the OBJ file's" % name)
        if cache.uv_ids != obj.uv_ids:
            check.fail("%s: UV ids differ from the OBJ file's" % name)
        if cache.points != [tuple(p) for p in obj.points]:
            check.fail("%s: points differ from the OBJ file's" % name)
        if cache.uvs != [(as_float32(u), as_float32(v)) for u, v in obj.uvs]:
            check.fail("%s: UVs differ from the OBJ file's, taken as 32-bit floats" % name)


def check_capture(check, folder, frames, sources, expected_points):
    """Each captured frame against the points `expected_points(frame)` gives."""
    for frame, name, cache in frame_caches(check, folder, frames):
        source = sources[dl.FIRST_FRAME]
        if cache.polygon_counts != source.polygon_counts or cache.vertex_ids != source.vertex_ids:
            check.fail("%s: faces differ from the source's" % name)
        expected = expected_points(frame)
        if len(cache.points) != len(expected):
            check.fail("%s: %d points, the source has %d" % (name, len(cache.points), len(expected)))
            continue
        worst, index = largest_distance(cache.points, expected)
        check.distance(worst, "frame %d, vertex %d" % (frame, index))
        if not worst <= dl.TOLERANCE:  # also catches NaN
            check.fail("%s: vertex %d is %.3g from where it belongs (tolerance %g)" % (name, index, worst,
                                                                                       dl.TOLERANCE))


def run_checks(out_dir, mcf=None):
    """Runs every check on the output folder; returns the list of Checks."""
    layout = dl.Layout(out_dir)
    frames = list(range(dl.FIRST_FRAME, dl.LAST_FRAME + 1))
    stored = dl.stored_frames()
    to_world = world_transform(dl.TRANSLATE, dl.ROTATE_DEGREES)

    sources_check = Check("OBJ sequence read")
    sources = {}
    for frame in frames:
        path = dl.Layout.frame_file(layout.obj, frame, "obj")
        try:
            sources[frame] = read_obj(path)
            sources_check.files += 1
        except (OSError, ValueError, IndexError) as error:
            sources_check.fail("%s: %s" % (path, error))
    if not sources_check.ok:
        return [sources_check]

    conversion = Check("converted caches equal their OBJ files exactly")
    check_conversion(conversion, layout.cache, frames, sources)
    check_conversion(conversion, layout.cache_stepped, stored, sources)

    world = {f: [to_world(p) for p in sources[f].points] for f in frames}
    every_frame = Check("every-frame capture = the source under the transform")
    check_capture(every_frame, layout.capture, frames, sources, lambda f: world[f])

    def blended(frame):
        sample, following, weight = dl.chosen_frames(frame)
        return [to_world(p) for p in blend(sources[sample].points, sources[following].points, weight)]

    stepped = Check("stepped capture = the linear blend of the stored frames")
    check_capture(stepped, layout.capture_stepped, frames, sources, blended)

    checks = [conversion, every_frame, stepped]

    if stepped.ok:
        # Not a check: how far stepped playback strays from the real motion.
        cost, cost_at = 0.0, ""
        for frame in frames:
            captured = read_cache_file(dl.Layout.frame_file(layout.capture_stepped, frame, "mcf")).points
            worst, index = largest_distance(captured, world[frame])
            if worst > cost:
                cost, cost_at = worst, "frame %d, vertex %d" % (frame, index)
        stepped.notes.append("against the real frames the blend strays up to %.3g (%s): what storing every "
                             "%dth frame costs" % (cost, cost_at, dl.FRAME_STEP))

    if mcf:
        validate = Check("mcf validate on every cache file")
        files = [dl.Layout.frame_file(folder, f, "mcf")
                 for folder, fs in ((layout.cache, frames), (layout.cache_stepped, stored),
                                    (layout.capture, frames), (layout.capture_stepped, frames))
                 for f in fs]
        result = subprocess.run([mcf, "validate"] + files, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                universal_newlines=True)
        validate.files = sum(1 for line in result.stdout.splitlines() if line.endswith(": ok (mesh)"))
        if result.returncode != 0:
            validate.fail("mcf validate exit status %d:\n%s" % (result.returncode, result.stdout.strip()))
        checks.append(validate)
    return checks


def describe(check):
    """Lines for the summary."""
    mark = "ok    " if check.ok else "FAILED"
    line = "%s %s: %d file%s" % (mark, check.title, check.files, "" if check.files == 1 else "s")
    if check.worst_at:
        line += ", largest error %.3g" % check.worst
        if check.worst > 0.0:
            line += " (%s)" % check.worst_at
    lines = [line]
    lines += ["         %s" % note for note in check.notes]
    for failure in check.failures[:10]:
        lines += ["         " + part for part in failure.splitlines()]
    if len(check.failures) > 10:
        lines.append("         ... and %d more" % (len(check.failures) - 10))
    return lines


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out_dir")
    parser.add_argument("--mcf", help="the mcf tool, to run 'mcf validate' on every cache file")
    args = parser.parse_args(argv)
    checks = run_checks(args.out_dir, args.mcf)
    for check in checks:
        print("\n".join(describe(check)))
    return 0 if all(check.ok for check in checks) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
