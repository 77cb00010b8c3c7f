#!/usr/bin/env python3
"""meshcache.read_frame on a frame of a million points, as a ratio against
the C++ read it wraps, run side by side from the page cache.

    PYTHONPATH=build/native/python python3 bench/python/read_frame.py build/native

Each side reads the file REPETITIONS times in one process; the ratio is of
the medians.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build folder (holds python/ and bench/python/)")
    parser.add_argument("--repetitions", type=int, default=15)
    parser.add_argument("--side", type=int, default=1000, help="points per side of the grid (1000: a million)")
    options = parser.parse_args()
    sys.path.insert(0, os.path.join(options.build, "python"))
    import meshcache

    side = options.side
    xs, ys = np.meshgrid(np.arange(side, dtype=np.float64), np.arange(side, dtype=np.float64))
    points = np.stack([xs.ravel(), ys.ravel(), np.sin(xs.ravel() * 0.01)], axis=1)
    corner = (np.arange(side - 1)[None, :] + side * np.arange(side - 1)[:, None]).ravel()
    connects = np.stack([corner, corner + 1, corner + side + 1, corner + side], axis=1).ravel().astype(np.int32)
    counts = np.full(len(corner), 4, dtype=np.int32)

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "grid.1.mcf")
        meshcache.write_frame(path, polygon_counts=counts, polygon_connects=connects, uv_ids=connects,
                              points=points, u=(points[:, 0] / side).astype(np.float32),
                              v=(points[:, 1] / side).astype(np.float32))
        baseline = os.path.join(options.build, "bench", "python", "bench_python_read_baseline")
        cpp = float(subprocess.check_output([baseline, path, str(options.repetitions)], text=True))
        seconds = []
        for _ in range(options.repetitions):
            start = time.perf_counter()
            frame = meshcache.read_frame(path)
            seconds.append(time.perf_counter() - start)
            del frame
        python = statistics.median(seconds)
        size = os.path.getsize(path) / 1e6
    print("frame: %d points, %.0f MB" % (side * side, size))
    print("C++ read      %.4f s" % cpp)
    print("Python read   %.4f s" % python)
    print("ratio         %.3f" % (python / cpp))


if __name__ == "__main__":
    main()
