#!/usr/bin/env python3
"""How the number of jobs changes the time of a sequence conversion.

Converts a sequence of OBJ files to cache files (`mcf from-obj`) and back
(`mcf to-obj`) with -j 1, 2, 4, 8 and one per core, for small and medium
frames (many, each some kilobytes) and large ones (few, each megabytes), and
prints each
time as a ratio against -j 1, the baseline run beside it. The median of the
repetitions counts. Speed never fails anything: the exit status is non-zero
only on wrong usage or when mcf itself fails.

Usage:
  bench/mcf/jobs.py MCF [--repetitions N] [--small-frames N] [--large-frames N]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def grid_obj(columns, rows, lift):
    """A grid of quads as OBJ text: (columns+1)*(rows+1) points, with UVs."""
    lines = []
    for row in range(rows + 1):
        for column in range(columns + 1):
            lines.append("v %d %d %.6f" % (column, row, lift * ((column * 7 + row * 3) % 11)))
    for row in range(rows + 1):
        for column in range(columns + 1):
            lines.append("vt %.6f %.6f" % (column / columns, row / rows))
    width = columns + 1
    for row in range(rows):
        for column in range(columns):
            a = row * width + column + 1
            corners = (a, a + 1, a + 1 + width, a + width)
            lines.append("f " + " ".join("%d/%d" % (c, c) for c in corners))
    return "\n".join(lines) + "\n"


def write_sequence(folder, frames, columns, rows):
    os.makedirs(folder)
    for frame in range(1, frames + 1):
        with open(os.path.join(folder, "in.%04d.obj" % frame), "w") as out:
            out.write(grid_obj(columns, rows, 0.01 * frame))


def timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit("mcf failed: %s\n%s" % (" ".join(command), result.stderr.decode(errors="replace")))
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mcf")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--small-frames", type=int, default=300)
    parser.add_argument("--large-frames", type=int, default=30)
    args = parser.parse_args()
    cores = os.cpu_count() or 1
    job_counts = sorted({1, 2, 4, 8, cores})
    root = tempfile.mkdtemp(prefix="mcf_jobs_")
    try:
        cases = [
            ("small", args.small_frames, 10, 10),    # 121 points, about 4 KB per cache file
            ("medium", args.small_frames, 60, 60),   # 3721 points, about 150 KB per cache file
            ("large", args.large_frames, 200, 200),  # 40401 points, about 2.6 MB per cache file
        ]
        print("%-7s %-9s %6s %10s %8s" % ("frames", "direction", "jobs", "median s", "ratio"))
        for name, frames, columns, rows in cases:
            source = os.path.join(root, name)
            write_sequence(source, frames, columns, rows)
            span = "1-%d" % frames
            directions = [
                ("from-obj", lambda out: [args.mcf, "from-obj", os.path.join(source, "in.####.obj"), "--frames",
                                          span, "-o", os.path.join(out, "c")]),
                ("to-obj", lambda out: [args.mcf, "to-obj", os.path.join(source, "cache", "c"), "--frames", span,
                                        "-o", os.path.join(out, "o.####.obj")]),
            ]
            os.makedirs(os.path.join(source, "cache"))
            timed(directions[0][1](os.path.join(source, "cache")))
            for direction, command in directions:
                medians = {}
                for _ in range(args.repetitions):
                    # Interleaved, so a change in the machine's load hits every job count alike.
                    for jobs in job_counts:
                        out = os.path.join(root, "out")
                        os.makedirs(out)
                        medians.setdefault(jobs, []).append(timed(command(out) + ["-j", str(jobs)]))
                        shutil.rmtree(out)
                baseline = statistics.median(medians[1])
                for jobs in job_counts:
                    median = statistics.median(medians[jobs])
                    print("%-7s %-9s %6d %10.3f %8.2f" % (name, direction, jobs, median, median / baseline))
                sys.stdout.flush()
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    main()
