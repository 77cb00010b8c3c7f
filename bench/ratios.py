#!/usr/bin/env python3
"""Ratios of benchmark times to their baselines.

Every measured case `BM_<Name>` is paired with `BM_<Name>_Baseline` (same
arguments after a "/", if any), and the ratio of their real times is printed,
with a target column where one is given. Speed never fails a build: the exit
status is non-zero only when the command is used wrongly or no results can
be had (2), never because a ratio misses its target.

Usage:
  bench/ratios.py BENCHMARK_BINARY [--target NAME=RATIO ...] [-- BINARY_ARGS ...]
  bench/ratios.py --json RESULTS.json [--target NAME=RATIO ...]

  BENCHMARK_BINARY  a Google Benchmark program; it is run with
                    --benchmark_format=json plus any BINARY_ARGS
                    (e.g. -- --benchmark_repetitions=5)
  --json FILE       read results saved with --benchmark_out=FILE
                    (or --benchmark_format=json); "-" reads standard input
  --target N=R      the ratio case N should stay at or below; N may be given
                    with or without its "BM_" prefix. Repeatable.

Examples:
  bench/ratios.py build/native/bench/cache/bench_cache --target ReadCacheFrame=1.5 \\
      --target WriteCacheFrame=1.3 --target BlendPoints=1.5 -- --benchmark_repetitions=5
  bench/ratios.py --json results.json

With repetitions the median is used (the program's own median aggregate
when it reports one, otherwise the median of the repetitions).
"""

import argparse
import json
import statistics
import subprocess
import sys

BASELINE_SUFFIX = "_Baseline"
NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def parse_targets(values, parser):
    targets = {}
    for value in values or []:
        name, sep, ratio = value.partition("=")
        if not sep or not name:
            parser.error("--target wants NAME=RATIO, got %r" % value)
        try:
            targets[strip_prefix(name)] = float(ratio)
        except ValueError:
            parser.error("--target %r: %r is not a number" % (value, ratio))
    return targets


def strip_prefix(name):
    return name[3:] if name.startswith("BM_") else name


def split_name(full_name):
    """'BM_X_Baseline/64/real_time' -> ('BM_X_Baseline', '/64/real_time')."""
    base, sep, rest = full_name.partition("/")
    return base, sep + rest


def real_times(results):
    """Real time in nanoseconds per benchmark run name, medians where repeated."""
    samples = {}
    medians = {}
    for entry in results.get("benchmarks", []):
        if entry.get("error_occurred"):
            continue
        scale = NANOSECONDS.get(entry.get("time_unit", "ns"), 1.0)
        name = entry.get("run_name", entry.get("name", ""))
        time = float(entry["real_time"]) * scale
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                medians[name] = time
        else:
            samples.setdefault(name, []).append(time)
    times = {name: statistics.median(values) for name, values in samples.items()}
    times.update(medians)
    return times


def pairs(times):
    """(case name, time, baseline time) for every case that has a baseline."""
    found = []
    for name, time in times.items():
        base, rest = split_name(name)
        if base.endswith(BASELINE_SUFFIX):
            continue
        baseline = times.get(base + BASELINE_SUFFIX + rest)
        if baseline is not None:
            shown = rest[: -len("/real_time")] if rest.endswith("/real_time") else rest
            found.append((strip_prefix(base) + shown, base, time, baseline))
    return sorted(found)


def format_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return "%.3g %s" % (ns / scale, unit)
    return "%.3g ns" % ns


def load(args, parser):
    if args.json is not None:
        try:
            if args.json == "-":
                return json.load(sys.stdin)
            with open(args.json, encoding="utf-8") as stream:
                return json.load(stream)
        except (OSError, ValueError) as error:
            parser.exit(2, "ratios.py: cannot read %s: %s\n" % (args.json, error))
    command = [args.binary, "--benchmark_format=json"] + args.binary_args
    try:
        run = subprocess.run(command, stdout=subprocess.PIPE, check=False)
    except OSError as error:
        parser.exit(2, "ratios.py: cannot run %s: %s\n" % (args.binary, error))
    try:
        return json.loads(run.stdout.decode("utf-8"))
    except ValueError:
        parser.exit(2, "ratios.py: %s gave no JSON results (exit status %d)\n" % (args.binary, run.returncode))


def main(argv):
    parser = argparse.ArgumentParser(
        description="Print each BM_X / BM_X_Baseline real-time ratio.",
        formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog=__doc__.split("Usage:", 1)[1],
    )
    parser.add_argument("binary", nargs="?", help="benchmark program to run")
    parser.add_argument("--json", metavar="FILE", help="read saved JSON results instead of running a program")
    parser.add_argument("--target", action="append", metavar="NAME=RATIO", help="highest acceptable ratio")
    binary_args = []
    if "--" in argv:
        cut = argv.index("--")
        argv, binary_args = argv[:cut], argv[cut + 1:]
    args = parser.parse_args(argv)
    args.binary_args = binary_args
    if (args.binary is None) == (args.json is None):
        parser.error("give either a benchmark program or --json FILE")
    if args.json is not None and binary_args:
        parser.error("arguments after -- are for a benchmark program, not --json")
    targets = parse_targets(args.target, parser)

    found = pairs(real_times(load(args, parser)))
    if not found:
        print("no BM_X / BM_X_Baseline pairs in the results")
        return 0
    width = max(len("case"), max(len(case) for case, _, _, _ in found))
    print("%-*s  %10s  %10s  %6s  %6s" % (width, "case", "time", "baseline", "ratio", "target"))
    for case, base, time, baseline in found:
        ratio = time / baseline if baseline > 0 else float("inf")
        target = targets.get(case, targets.get(strip_prefix(base)))
        verdict = ""
        if target is not None:
            verdict = "%6.2f  %s" % (target, "ok" if ratio <= target else "MISSED")
        print("%-*s  %10s  %10s  %6.2f  %s" % (width, case, format_time(time), format_time(baseline), ratio, verdict))
    unknown = sorted(set(targets) - {strip_prefix(base) for _, base, _, _ in found} - {c for c, _, _, _ in found})
    for name in unknown:
        print("note: no pair named %s in the results" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
