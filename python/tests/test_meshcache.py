"""The meshcache package against the bytes the C++ tests hold and against
the mcf tool it must agree with. Run by ctest with MCF naming the mcf
program and PYTHONPATH the built package."""

import json
import os
import subprocess

import numpy as np
import pytest

import meshcache

MCF = os.environ.get("MCF", "mcf")

F64 = {0.0: "0000000000000000", 0.5: "000000000000e03f", 1.0: "000000000000f03f", 2.0: "0000000000000040",
       -1.0: "000000000000f0bf"}


def i32(*values):
    return "".join(int(v).to_bytes(4, "little", signed=True).hex() for v in values)


def f64(*values):
    return "".join(F64[v] for v in values)


# One triangle with UVs, byte for byte as the C++ format test holds it:
# header P V F U, polygon sizes, (vertex id, UV id) pairs, points, UVs.
TRIANGLE_WITH_UVS = bytes.fromhex(
    i32(1, 3, 3, 3) + i32(3) + i32(0, 2, 1, 0, 2, 1)
    + f64(0.5, 1.0, 2.0) + f64(-1.0, 0.0, 0.5) + f64(2.0, -1.0, 1.0)
    + f64(0.0, 0.0) + f64(1.0, 0.0) + f64(0.5, 1.0))


def quad_strip(columns, z=0.0):
    """A strip of `columns` quads with UVs, the kind of frame a capture writes."""
    points = np.array([[x, y, z + 0.25 * x] for y in (0.0, 1.0) for x in range(columns + 1)], dtype=np.float64)
    counts = np.full(columns, 4, dtype=np.int32)
    connects = np.array([[x, x + 1, columns + 2 + x, columns + 1 + x] for x in range(columns)],
                        dtype=np.int32).ravel()
    u = (points[:, 0] / columns).astype(np.float32)
    v = points[:, 1].astype(np.float32)
    return dict(polygon_counts=counts, polygon_connects=connects, uv_ids=connects.copy(), points=points, u=u, v=v)


def mcf(*args):
    return subprocess.run([MCF, *map(str, args)], capture_output=True, text=True)


def test_golden_bytes_read_and_written(tmp_path):
    golden = tmp_path / "golden.1.mcf"
    golden.write_bytes(TRIANGLE_WITH_UVS)
    frame = meshcache.read_frame(golden)
    assert frame.variant == "mesh"
    assert frame.polygon_counts.tolist() == [3]
    assert frame.polygon_connects.tolist() == [0, 1, 2]
    assert frame.uv_ids.tolist() == [2, 0, 1]
    assert frame.points.tolist() == [[0.5, 1, 2], [-1, 0, 0.5], [2, -1, 1]]
    assert frame.u.tolist() == [0, 1, 0.5] and frame.v.tolist() == [0, 0, 1]

    written = tmp_path / "again.1.mcf"
    meshcache.write_frame(written, frame)
    assert written.read_bytes() == TRIANGLE_WITH_UVS


def test_arrays_have_the_library_types_and_view_its_memory(tmp_path):
    path = tmp_path / "strip.1.mcf"
    meshcache.write_frame(path, **quad_strip(3))
    frame = meshcache.read_frame(path)
    for name in ("polygon_counts", "polygon_connects", "uv_ids"):
        assert getattr(frame, name).dtype == np.int32
    assert frame.points.dtype == np.float64 and frame.points.shape == (8, 3)
    assert frame.u.dtype == np.float32 and frame.v.dtype == np.float32
    # The points are a view of the reader's x, y, z, w rows, not a copy.
    assert frame.points.strides == (32, 8)
    assert not frame.points.flags.owndata and frame.points.base is not None


@pytest.mark.parametrize("variant", ["mesh", "nurbs"])
def test_round_trip_of_every_array(tmp_path, variant):
    strip = quad_strip(5, z=-3.5)
    path = tmp_path / ("%s.1.mcf" % variant)
    if variant == "mesh":
        meshcache.write_frame(path, **strip)
    else:
        meshcache.write_frame(path, points=strip["points"], variant="nurbs")
    frame = meshcache.read_frame(path)
    assert frame.variant == variant
    np.testing.assert_array_equal(frame.points, strip["points"])
    if variant == "mesh":
        for name in ("polygon_counts", "polygon_connects", "uv_ids", "u", "v"):
            np.testing.assert_array_equal(getattr(frame, name), strip[name])
    # mcf takes what Python wrote as its own.
    assert mcf("validate", path).returncode == 0


def test_read_obj_gives_what_from_obj_writes(tmp_path):
    obj = tmp_path / "quad.obj"
    obj.write_text("v 0 0 0\nv 1 0 0\nv 1 1 0.5\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                   "f 1/1 2/2 3/3 4/4\nf 1/1 3/3 4/4\n")
    converted = tmp_path / "by_mcf.mcf"
    assert mcf("from-obj", obj, converted).returncode == 0
    by_python = tmp_path / "by_python.mcf"
    meshcache.write_frame(by_python, meshcache.read_obj(obj))
    assert by_python.read_bytes() == converted.read_bytes()


@pytest.fixture
def stepped_cache(tmp_path):
    """Frames 1, 5 and 9 of a moving strip: a cache stored every 4 frames."""
    prefix = tmp_path / "wave"
    for frame in (1, 5, 9):
        meshcache.write_frame("%s.%d.mcf" % (prefix, frame), **quad_strip(4, z=frame * 0.1))
    return prefix


@pytest.mark.parametrize("frame, low, high, step", [
    (1, 1, 9, 4), (3, 1, 9, 4), (6, 1, 9, 4), (9, 1, 9, 4), (12, 1, 9, 4),
    (-2, 1, 9, 4), (5, 1, 9, 1), (7, 3, 9, 4), (4, 9, 1, 4),
])
def test_sample_agrees_with_mcf_sample(stepped_cache, tmp_path, frame, low, high, step):
    out = tmp_path / "sampled.mcf"
    run = mcf("sample", stepped_cache, "--frame", frame, "--min", low, "--max", high, "--step", step, "--json",
              "-o", out)
    report = json.loads(run.stdout)
    if report["error"] is not None:
        with pytest.raises(meshcache.CacheError) as error:
            meshcache.Sequence(stepped_cache).sample(frame, low, high, step)
        assert str(error.value) == report["error"]
        return
    played = meshcache.Sequence(stepped_cache).sample(frame, low, high, step)
    assert played.sample_frame == report["sampleFrame"]
    assert played.next_frame == report["nextFrame"]
    assert played.weight == report["weight"]
    assert played.blended == report["blended"]
    assert played.warnings == report["warnings"]
    np.testing.assert_array_equal(played.points, meshcache.read_frame(out).points)


def test_sample_blends_as_the_node_does(stepped_cache):
    # Frame 2 lies a quarter of the way from stored frame 1 to 5.
    played = meshcache.Sequence(stepped_cache).sample(2, 1, 9, 4)
    assert (played.sample_frame, played.next_frame, played.weight) == (1, 5, 0.25)
    assert played.points[0].tolist() == pytest.approx([0.0, 0.0, 0.1 + 0.25 * 0.4])


def test_sequence_lists_as_mcf_ls(stepped_cache):
    os.remove("%s.5.mcf" % stepped_cache)
    leftover = stepped_cache.parent / ".wave.5.mcf.tmpAb12Cd"
    leftover.write_bytes(b"")
    seq = meshcache.Sequence(stepped_cache)
    assert seq.frames == [1, 9] and seq.step == 8 and seq.gaps == [] and seq.missing == 0
    assert seq.leftovers == [str(leftover)]
    assert [number for number, _ in seq] == [1, 9]


def test_a_missing_second_sample_is_a_warning(stepped_cache):
    os.remove("%s.5.mcf" % stepped_cache)
    played = meshcache.Sequence(stepped_cache).sample(2, 1, 9, 4)
    assert not played.blended
    assert played.warnings == ["%s.5.mcf: cannot open: No such file or directory: the first sample stands unblended"
                               % stepped_cache]


def test_errors_carry_mcf_messages(tmp_path):
    truncated = tmp_path / "cut.1.mcf"
    truncated.write_bytes(TRIANGLE_WITH_UVS[:100])
    run = mcf("validate", truncated)
    expected = run.stdout + run.stderr
    with pytest.raises(meshcache.CacheError) as error:
        meshcache.read_frame(truncated)
    assert str(error.value) in expected

    with pytest.raises(meshcache.CacheError, match="nothing.mcf: cannot open: No such file or directory"):
        meshcache.read_frame(tmp_path / "nothing.mcf")

    obj = tmp_path / "bad.obj"
    obj.write_text("v 0 0 0\nv 1 0 0\nf 1 2 9\n")
    with pytest.raises(meshcache.CacheError, match=r"bad.obj:3: "):
        meshcache.read_obj(obj)

    with pytest.raises(meshcache.CacheError, match=r"no\.1\.mcf: cannot open: No such file"):
        meshcache.Sequence(tmp_path / "no").sample(1)


def test_write_refusals_touch_nothing(tmp_path):
    notes = tmp_path / "notes.txt"
    notes.write_text("not a cache\n")
    with pytest.raises(meshcache.CacheError, match="it exists and is not"):
        meshcache.write_frame(notes, **quad_strip(1))
    assert notes.read_text() == "not a cache\n"
    meshcache.write_frame(notes, **quad_strip(1), force=True)
    assert meshcache.read_frame(notes).polygon_counts.tolist() == [4]

    with pytest.raises(meshcache.CacheError, match="it is a folder"):
        meshcache.write_frame(tmp_path, **quad_strip(1))
    with pytest.raises(meshcache.CacheError, match="no_folder"):
        meshcache.write_frame(tmp_path / "no_folder" / "x.mcf", **quad_strip(1))


@pytest.mark.parametrize("change, message", [
    (dict(points=np.zeros((4, 2))), "points: expected an N x 3"),
    (dict(polygon_connects=np.array([0.5, 1, 2, 3])), "polygon_connects: expected a 1-D array of whole numbers"),
    (dict(polygon_counts=np.array([2 ** 40])), "does not fit in 32 bits"),
    (dict(uv_ids=np.array([0, 1], dtype=np.int32)), "uv_ids: 2 ids for 4 face vertices"),
    (dict(v=None), "u and v: give both or neither"),
    (dict(variant="subdiv"), "variant"),
])
def test_bad_arrays_are_value_errors(tmp_path, change, message):
    arrays = quad_strip(1)
    arrays.update(change)
    path = tmp_path / "never.mcf"
    with pytest.raises(ValueError, match=message):
        meshcache.write_frame(path, **arrays)
    assert not path.exists()


def test_hostile_files_never_crash_the_interpreter(tmp_path):
    # Counts that no file of this size can back, and garbage of every length.
    huge = tmp_path / "huge.1.mcf"
    huge.write_bytes(bytes.fromhex(i32(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF)))
    with pytest.raises(meshcache.CacheError):
        meshcache.read_frame(huge)
    rng = np.random.default_rng(7)
    for length in (0, 3, 16, 17, 60, 163):
        noise = tmp_path / ("noise%d.mcf" % length)
        noise.write_bytes(rng.integers(0, 256, length, dtype=np.uint8).tobytes())
        try:
            meshcache.read_frame(noise)
        except meshcache.CacheError:
            pass


def test_sequence_reads_the_record_as_mcf_ls(tmp_path):
    for frame in range(1, 5):
        (tmp_path / ("in.%d.obj" % frame)).write_text(
            "v 0 0 %d\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n" % frame)
    prefix = tmp_path / "sealed"
    run = mcf("from-obj", tmp_path / "in.%d.obj", "--frames", "1-4", "-o", prefix)
    assert run.returncode == 0, run.stderr
    seq = meshcache.Sequence(prefix)
    assert seq.sealed
    assert seq.record["range"] == (1, 4, 1)
    assert seq.record["summary"] in mcf("ls", prefix).stdout

    # A frame rewritten behind the record's back no longer matches it.
    meshcache.write_frame("%s.3.mcf" % prefix, **quad_strip(1))
    seq = meshcache.Sequence(prefix)
    assert not seq.sealed and seq.record["changed"] == [3]
    assert any("frame 3 changed" in line for line in seq.record["problems"])
    assert meshcache.Sequence(tmp_path / "in").record is None
