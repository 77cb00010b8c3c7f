#!/usr/bin/env python3
"""Blender as a client of mcf's conversions, run headless:

1. Blender exports an animated deforming grid as an OBJ sequence; `mcf
   from-obj` converts it, and every frame must equal Blender's evaluated
   positions to the 6 decimals OBJ holds.
2. `mcf to-pc2` and `to-mdd` write that cache; Blender's Mesh Cache
   modifier plays them on the grid with the settings tools/README.md gives
   (a stepped cache both as stored and with --every-frame), and every frame
   must equal what the playback node gives, to 32-bit float precision.
   A frame written back by `mcf to-obj` imports with every point (the grid
   has one that no face uses) and smooth faces.
3. Blender's own PC2 and MDD exports go through `from-pc2` and `from-mdd`
   and must equal Blender's evaluated positions to 32-bit float precision.

Usage: run_blender_stage.py --mcf PATH [--blender PATH] [--keep DIR]
Exits 77 (ctest's skip) when Blender is not installed.
"""
import argparse
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "demo"))
from mcf_file import read_cache_file  # noqa: E402

FIRST, LAST, STEP, FPS = 1, 9, 4, 24
SKIP = 77

# OBJ stores 6 decimals: a coordinate read back is off by at most half of
# the last one (the few ulps of a double on top are far below it).
OBJ_TOLERANCE = 0.5e-6 * (1 + 1e-9)


def half_ulp32(value):
    """Half the spacing of 32-bit floats at `value`: the most a coordinate
    moves when PC2 or MDD stores it."""
    magnitude = abs(value)
    if magnitude < 2.0 ** -126:
        return 2.0 ** -150
    return 2.0 ** (math.floor(math.log2(magnitude)) - 24)


def float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def obj_space(point):
    """Blender's Z-up object space as its OBJ exporter writes it by default
    (forward -Z, up Y)."""
    x, y, z = point
    return (x, z, -y)


class Checks:
    def __init__(self):
        self.failures = []
        self.lines = []

    def compare(self, title, got_frames, expected_frames, tolerance):
        """Each frame's points against the expected ones; `tolerance(frame,
        index, axis, expected)` is the largest error allowed for one
        coordinate."""
        worst = 0.0
        for frame in sorted(expected_frames):
            expected = expected_frames[frame]
            got = got_frames.get(frame)
            if got is None:
                self.failures.append("%s: frame %d missing" % (title, frame))
                continue
            if len(got) != len(expected):
                self.failures.append("%s: frame %d has %d points, %d expected" % (title, frame, len(got),
                                                                                  len(expected)))
                continue
            for index, (p, q) in enumerate(zip(got, expected)):
                for axis in range(3):
                    error = abs(p[axis] - q[axis])
                    if not error <= tolerance(frame, index, axis, q[axis]):
                        self.failures.append("%s: frame %d point %d axis %d: %r, expected %r (error %.3g)" %
                                             (title, frame, index, axis, p[axis], q[axis], error))
                        return
                    worst = max(worst, error)
        self.lines.append("%-46s largest error %.3g" % (title, worst))

    def expect(self, condition, text):
        if not condition:
            self.failures.append(text)


def run(command, **kwargs):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)
    if result.returncode != 0:
        raise SystemExit("failed (%d): %s\n%s%s" % (result.returncode, " ".join(command), result.stdout,
                                                    result.stderr))
    return result


def blender_run(blender, *args):
    return run([blender, "-b", "--factory-startup", "--python-exit-code", "1", "-P",
                os.path.join(HERE, "blender_scene.py"), "--"] + list(args))


def cache_frames(prefix, frames):
    return {frame: read_cache_file("%s.%d.mcf" % (prefix, frame)).points for frame in frames}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--mcf", required=True)
    parser.add_argument("--blender", default=shutil.which("blender"))
    parser.add_argument("--keep", help="work in this folder and leave it behind")
    options = parser.parse_args()
    if not options.blender:
        print("Blender stage skipped: no 'blender' program (Debian's package 'blender'; "
              "cmake/install-deps.sh blender installs it)")
        return SKIP
    mcf = os.path.abspath(options.mcf)
    work = options.keep or tempfile.mkdtemp(prefix="mcf-blender-")
    os.makedirs(work, exist_ok=True)
    try:
        return stage(options.blender, mcf, work)
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)


def stage(blender, mcf, work):
    checks = Checks()
    frames = range(FIRST, LAST + 1)
    exported = os.path.join(work, "blender")
    os.makedirs(exported)
    blender_run(blender, "export", exported)
    with open(os.path.join(exported, "positions.json")) as f:
        scene = json.load(f)
    blender_frames = {int(frame): points for frame, points in scene["frames"].items()}
    blender_obj_frames = {frame: [obj_space(p) for p in points] for frame, points in blender_frames.items()}

    # 1. Blender's OBJ sequence through from-obj.
    prefix = os.path.join(work, "obj", "wave")
    # No --frames: the range is that of the files on disk.
    run([mcf, "from-obj", os.path.join(exported, "Wave%d.obj"), "-o", prefix, "--mkdir"])
    converted = cache_frames(prefix, frames)
    checks.compare("from-obj of Blender's OBJ sequence", converted, blender_obj_frames, lambda *_: OBJ_TOLERANCE)
    first = read_cache_file("%s.%d.mcf" % (prefix, FIRST))
    corners = []
    at = 0
    for count in first.polygon_counts:
        corners.append(list(first.vertex_ids[at:at + count]))
        at += count
    checks.expect(corners == scene["polygons"], "from-obj: the polygons differ from Blender's mesh")

    # A stepped copy: every 4th frame, as a capture with frameStep 4 stores it.
    step_prefix = os.path.join(work, "step", "wave")
    os.makedirs(os.path.dirname(step_prefix))
    for frame in range(FIRST, LAST + 1, STEP):
        shutil.copyfile("%s.%d.mcf" % (prefix, frame), "%s.%d.mcf" % (step_prefix, frame))
    # What the node plays at each frame of the stepped cache.
    node_prefix = os.path.join(work, "node", "wave")
    os.makedirs(os.path.dirname(node_prefix))
    for frame in frames:
        run([mcf, "sample", step_prefix, "--frame", str(frame), "--step", str(STEP), "-o",
             "%s.%d.mcf" % (node_prefix, frame)])
    node = cache_frames(node_prefix, frames)
    stored = cache_frames(step_prefix, range(FIRST, LAST + 1, STEP))

    # 2. mcf's PC2 and MDD through Blender's Mesh Cache modifier.
    files = {name: os.path.join(work, name) for name in ("all.pc2", "all.mdd", "step.pc2", "every.pc2")}
    run([mcf, "to-pc2", prefix, "-o", files["all.pc2"]])
    run([mcf, "to-mdd", prefix, "-o", files["all.mdd"]])
    run([mcf, "to-pc2", step_prefix, "-o", files["step.pc2"]])
    run([mcf, "to-pc2", step_prefix, "--every-frame", "-o", files["every.pc2"]])
    # The settings tools/README.md gives: Frame Start = first frame / step,
    # Frame Scale = 1 / step, and a cache made Y up (as Maya's, and as the
    # OBJ exporter wrote it) read with Forward Axis +Z and Up Axis -Y, the
    # pair that undoes the exporter's turn.
    y_up = {"forward_axis": "POS_Z", "up_axis": "NEG_Y"}
    plan = [
        dict(name="all.pc2", format="PC2", file=files["all.pc2"], frame_start=1.0, frame_scale=1.0, **y_up),
        dict(name="all.mdd", format="MDD", file=files["all.mdd"], frame_start=1.0, frame_scale=1.0, **y_up),
        dict(name="step.pc2", format="PC2", file=files["step.pc2"], frame_start=0.25, frame_scale=0.25, **y_up),
        dict(name="every.pc2", format="PC2", file=files["every.pc2"], frame_start=1.0, frame_scale=1.0, **y_up),
    ]
    for entry in plan:
        entry["frames"] = list(frames)
    obj_back = os.path.join(work, "back.obj")
    run([mcf, "to-obj", "%s.%d.mcf" % (prefix, FIRST), obj_back])
    plan.append(dict(name="back.obj", format="OBJ", file=obj_back))
    plan_path = os.path.join(work, "plan.json")
    with open(plan_path, "w") as f:
        json.dump(plan, f)
    played_path = os.path.join(work, "played.json")
    blender_run(blender, "play", plan_path, played_path)
    with open(played_path) as f:
        results = {entry["name"]: entry for entry in json.load(f)}
    imported = results.pop("back.obj")
    expected_import = {"points": len(first.points), "faces": len(first.polygon_counts), "smooth": True}
    if {key: imported[key] for key in expected_import} == expected_import:
        checks.lines.append("%-46s %d points, %d faces, smooth" % ("to-obj, imported by Blender",
                                                                  len(first.points), len(first.polygon_counts)))
    else:
        checks.failures.append("to-obj, imported by Blender: %r, expected %r" % (imported, expected_import))
    played = {name: {int(frame): [obj_space(p) for p in points] for frame, points in entry["frames"].items()}
              for name, entry in results.items()}

    def stored_tolerance(frame, index, axis, expected):
        return half_ulp32(expected)
    checks.compare("to-pc2, played by the Mesh Cache modifier", played["all.pc2"], converted, stored_tolerance)
    checks.compare("to-mdd, played by the Mesh Cache modifier", played["all.mdd"], converted, stored_tolerance)
    checks.compare("to-pc2 --every-frame of a stepped cache", played["every.pc2"], node, stored_tolerance)

    # Between stored samples the modifier blends 32-bit floats itself:
    # each sample's rounding, then its subtraction and its sum, half an ulp
    # each, of the larger of the two samples.
    def stepped_tolerance(frame, index, axis, expected):
        below = FIRST + (frame - FIRST) // STEP * STEP
        if below == frame:
            return half_ulp32(expected)
        above = min(below + STEP, LAST)
        larger = max(abs(stored[below][index][axis]), abs(stored[above][index][axis]))
        return 3 * half_ulp32(larger)

    checks.compare("to-pc2 of a stepped cache, Frame Scale 1/step", played["step.pc2"], node, stepped_tolerance)

    # 3. Blender's own exports back through from-pc2 and from-mdd.
    pc2_prefix = os.path.join(work, "from-pc2", "wave")
    run([mcf, "from-pc2", os.path.join(exported, "wave.pc2"), "--topology", "%s.%d.mcf" % (prefix, FIRST), "-o",
         pc2_prefix, "--mkdir"])
    checks.compare("from-pc2 of Blender's PC2 export", cache_frames(pc2_prefix, frames), blender_frames,
                   stored_tolerance)
    mdd_prefix = os.path.join(work, "from-mdd", "wave")
    # Blender's MDD export times its first frame 0 s: --start numbers it.
    run([mcf, "from-mdd", os.path.join(exported, "wave.mdd"), "--fps", str(FPS), "--start", str(FIRST),
         "--topology", os.path.join(exported, "Wave%d.obj" % FIRST), "-o", mdd_prefix, "--mkdir"])
    checks.compare("from-mdd of Blender's MDD export", cache_frames(mdd_prefix, frames), blender_frames,
                   stored_tolerance)

    for line in checks.lines:
        print(line)
    for failure in checks.failures:
        print("FAILED: " + failure)
    print("Blender stage: %d checks, %d failed" % (len(checks.lines), len(checks.failures)))
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
