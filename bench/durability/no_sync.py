#!/usr/bin/env python3
"""What --no-sync saves a whole conversion, against the durable run beside it.

Converts OBJ to cache files (`mcf from-obj`) and back (`mcf to-obj`), each
over outputs that already exist, as a re-run does: one large frame (a grid
of 1000 x 1000 quads, a 74 MB OBJ) and a sequence of 240 demo-sized frames
(60 x 60 quads). Durable and --no-sync runs alternate, so both meet the disk
in the same state, and each time is printed with the ratio of --no-sync
against durable (the baseline); the median of the repetitions counts. Run it
on the disk you care about (the work folder is made in the current folder,
or in --folder): a temporary folder is often in memory, where a sync costs
nothing. Speed never fails anything: the exit status is non-zero only on
wrong usage or when mcf itself fails.

Usage:
  bench/durability/no_sync.py MCF [--repetitions N] [--folder DIR]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mcf"))
from jobs import grid_obj, write_sequence  # noqa: E402


def timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit("mcf failed: %s\n%s" % (" ".join(command), result.stderr.decode(errors="replace")))
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mcf")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--folder", default=".")
    args = parser.parse_args()
    mcf = os.path.abspath(args.mcf)
    work = tempfile.mkdtemp(prefix="bench_no_sync_", dir=args.folder)
    try:
        large = os.path.join(work, "large")
        os.makedirs(large)
        with open(os.path.join(large, "in.1.obj"), "w") as out:
            out.write(grid_obj(1000, 1000, 0.01))
        small = os.path.join(work, "small")
        write_sequence(small, 240, 60, 60)
        cases = [
            ("large frame, from-obj", [mcf, "from-obj", os.path.join(large, "in.1.obj"), os.path.join(large, "out.mcf")]),
            ("large frame, to-obj", [mcf, "to-obj", os.path.join(large, "out.mcf"), os.path.join(large, "back.obj")]),
            ("240 frames, from-obj -j 1", [mcf, "from-obj", os.path.join(small, "in.%04d.obj"), "--frames", "1-240",
                                           "-o", os.path.join(small, "out"), "-j", "1"]),
            ("240 frames, from-obj", [mcf, "from-obj", os.path.join(small, "in.%04d.obj"), "--frames", "1-240",
                                      "-o", os.path.join(small, "out")]),
            ("240 frames, to-obj", [mcf, "to-obj", os.path.join(small, "out"), "--frames", "1-240",
                                    "-o", os.path.join(small, "back.####.obj")]),
        ]
        print("%-28s %10s %10s %7s" % ("case", "durable", "no-sync", "ratio"))
        for name, command in cases:
            timed(command)  # the outputs exist from here on, as in a re-run
            durable, fast = [], []
            for _ in range(args.repetitions):
                durable.append(timed(command))
                fast.append(timed(command + ["--no-sync"]))
            d, f = statistics.median(durable), statistics.median(fast)
            print("%-28s %9.3fs %9.3fs %7.2f" % (name, d, f, f / d))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
