#!/usr/bin/env python3
"""Runs the demo on a built tree: generates the OBJ sequence, runs
demo/demo.mel through mayahost (plug-in load, obj2mcf, playback through
meshCacheNode, capture with morlak), checks what it wrote
(demo/check_demo.py), draws a contact sheet with `mcf preview` and prints a
summary. Everything lands in one output folder, emptied first.

Usage: run_demo.py --build-dir BUILD --out OUT_DIR [--api-version 700]
BUILD is a build folder holding api<V>/bin/mayahost, the plug-in in
api<V>/plug-ins/, the menu script in api<V>/scripts/ and bin/mcf.
Exit status: 0 when every check passed, 1 when one failed, 2 when the run
could not start (a missing program, an output folder that is not the demo's).
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import time

DEMO_DIR = os.path.dirname(os.path.abspath(__file__))
# Imported from the source tree: leave no bytecode beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, DEMO_DIR)

import check_demo  # noqa: E402
import demo_layout as dl  # noqa: E402
import make_ripple_obj  # noqa: E402

def plugin_names(build_dir):
    """The plug-in's name per API version, as the build lists them."""
    names = {}
    listing = os.path.join(build_dir, "plugin_names.txt")
    if os.path.isfile(listing):
        with open(listing, encoding="utf-8") as f:
            for line in f:
                if line.strip():
                    version, name = line.split()
                    names[version] = name
    return names

# The phases demo.mel announces, in order, with what each one counts.
PHASES = ["load", "convert", "convert-stepped", "play", "play-stepped", "unload", "done"]
PHASE_MARK = "== demo: "
CONTACT_SHEET_FRAMES = 6


class StartError(Exception):
    pass


def find_tools(build_dir, version):
    api = os.path.join(build_dir, "api%s" % version)
    exe = ".exe" if os.name == "nt" else ""
    tools = {
        "mayahost": os.path.join(api, "bin", "mayahost" + exe),
        "plug-ins": os.path.join(api, "plug-ins"),
        "scripts": os.path.join(api, "scripts"),
        "mcf": os.path.join(build_dir, "bin", "mcf" + exe),
    }
    names = plugin_names(build_dir)
    if version not in names:
        raise StartError("%s builds no API version %s (its plugin_names.txt lists %s): configure it for that version"
                         % (build_dir, version, ", ".join(sorted(names)) or "none"))
    plugin = names[version]
    wanted = [(tools["mayahost"], "mayahost_api%s" % version), (tools["mcf"], "mcf"),
              (os.path.join(tools["scripts"], "morlakMenus.mel"), "meshcache_plugin_api%s" % version)]
    for path, target in wanted:
        if not os.path.isfile(path):
            raise StartError("%s is missing: build the target %s in %s first" % (path, target, build_dir))
    if not any(os.path.isfile(os.path.join(tools["plug-ins"], plugin + suffix)) for suffix in (".so", ".mll")):
        raise StartError("the plug-in %s is not in %s: build the target meshcache_plugin_api%s first"
                         % (plugin, tools["plug-ins"], version))
    tools["plugin"] = plugin
    return tools


def prepare_output(layout):
    """Empties the output folder, but only one the demo made (or an empty
    one), so that a mistyped path never costs anybody's files."""
    if os.path.lexists(layout.out):
        if not os.path.isdir(layout.out):
            raise StartError("%s exists and is not a folder" % layout.out)
        if os.listdir(layout.out) and not os.path.isfile(layout.marker):
            raise StartError("%s holds files the demo did not make; remove it or choose another folder"
                             % layout.out)
        for entry in os.listdir(layout.out):
            path = os.path.join(layout.out, entry)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
    os.makedirs(layout.out, exist_ok=True)
    with open(layout.marker, "w") as f:
        f.write("made by demo/run_demo.py; emptied by its next run\n")
    for folder in layout.folders():
        os.makedirs(folder)


def mel_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def mel_floats(values):
    return "{" + ", ".join(repr(float(v)) for v in values) + "}"


def mel_prelude(layout, plugin):
    """The globals demo.mel reads, as one MEL text."""
    strings = [("demoPlugin", plugin), ("demoName", dl.NAME), ("demoObjDir", layout.obj),
               ("demoCacheDir", layout.cache), ("demoSteppedCacheDir", layout.cache_stepped),
               ("demoCaptureDir", layout.capture), ("demoSteppedCaptureDir", layout.capture_stepped)]
    text = ["global string $%s = %s;" % (name, mel_string(value)) for name, value in strings]
    text += ["global int $demoFirst = %d;" % dl.FIRST_FRAME, "global int $demoLast = %d;" % dl.LAST_FRAME,
             "global int $demoStep = %d;" % dl.FRAME_STEP,
             "global float $demoTranslate[] = %s;" % mel_floats(dl.TRANSLATE),
             "global float $demoRotate[] = %s;" % mel_floats(dl.ROTATE_DEGREES)]
    return " ".join(text)


class ConsoleEcho:
    """Shows mayahost's lines as they come, a run of "... writes FILE" lines
    as its first and last line only (the log keeps them all)."""

    def __init__(self):
        self.run = []

    @staticmethod
    def _writes(line):
        return " writes " in line and line.split(" ", 1)[0] in ("obj2mcf", "morlak")

    def line(self, line):
        if self._writes(line):
            if not self.run:
                print("  " + line, flush=True)
            self.run.append(line)
            return
        self.flush()
        print("  " + line, flush=True)

    def flush(self):
        if len(self.run) > 2:
            print("  ... %d more" % (len(self.run) - 2), flush=True)
        if len(self.run) > 1:
            print("  " + self.run[-1], flush=True)
        self.run = []


def run_mayahost(tools, layout):
    """Runs demo.mel; gives (exit status, {phase: seconds}, total seconds,
    last lines). Each line is stamped as it arrives (the host flushes every
    message), so the phases are timed from outside: MEL has no clock."""
    command = [tools["mayahost"], "-ui", "-workspace", layout.out, "-script-path", tools["scripts"],
               "-plugin-path", tools["plug-ins"], "-c", mel_prelude(layout, tools["plugin"]),
               os.path.join(DEMO_DIR, "demo.mel")]
    environment = dict(os.environ)
    # Only the plug-in and menu script of this build, whatever the caller's setup.
    environment.pop("MAYA_PLUG_IN_PATH", None)
    environment.pop("MAYA_SCRIPT_PATH", None)
    echo = ConsoleEcho()
    marks = []
    tail = []
    start = time.perf_counter()
    with open(layout.log, "w") as log:
        log.write("$ " + " ".join(command) + "\n")
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment,
                                   universal_newlines=True, bufsize=1)
        for raw in process.stdout:
            now = time.perf_counter()
            line = raw.rstrip("\n")
            log.write(line + "\n")
            echo.line(line)
            tail = (tail + [line])[-15:]
            if line.startswith(PHASE_MARK):
                marks.append(now)
        status = process.wait()
    total = time.perf_counter() - start
    echo.flush()
    phases = {}
    if len(marks) == len(PHASES):
        for name, begin, end in zip(PHASES, marks, marks[1:]):
            phases[name] = end - begin
    return status, phases, total, tail


def png_size(path):
    """(width, height) of a PNG file, or None when it is not one."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def folder_line(folder, out):
    sizes = sorted(os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder))
    name = os.path.relpath(folder, out) + "/"
    if not sizes:
        return "%-18s empty" % name
    if sizes[0] == sizes[-1]:
        return "%-18s %2d files of %s bytes" % (name, len(sizes), "{:,}".format(sizes[0]))
    return "%-18s %2d files, %s bytes in all" % (name, len(sizes), "{:,}".format(sum(sizes)))


def milliseconds_per(seconds, count):
    return "%.2f ms" % (1000.0 * seconds / count)


def make_view_pages(layout, mcf):
    """The played-back cache as a page that plays in a browser, and the
    stepped cache as the node blends it; frames and step found on disk."""
    check = check_demo.Check("pages made by mcf view")
    lines = []
    for folder, page in ((layout.capture, layout.view), (layout.cache_stepped, layout.view_stepped)):
        made = subprocess.run([mcf, "view", os.path.join(folder, dl.NAME), "-o", page],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        if made.returncode != 0:
            check.fail("mcf view exit status %d: %s" % (made.returncode, made.stdout.strip()))
            continue
        with open(page, "rb") as f:
            if not f.read(15).lower().startswith(b"<!doctype html"):
                check.fail("%s is not an HTML page" % page)
                continue
        check.files += 1
        lines.append("  %-18s %s bytes: %s" % (os.path.basename(page), "{:,}".format(os.path.getsize(page)),
                                                made.stdout.strip().split(": ", 2)[-1]))
    return check, lines


def summary_lines(layout, checks, phases, mayahost_seconds, generate_seconds, sheet, view_lines):
    frames = dl.LAST_FRAME - dl.FIRST_FRAME + 1
    side = dl.QUADS + 1
    lines = ["demo summary",
             "  source: %d OBJ frames of a %d x %d quad plane (%s vertices, %s faces; v, vt, vn, v/vt/vn faces)"
             % (frames, dl.QUADS, dl.QUADS, "{:,}".format(side * side), "{:,}".format(dl.QUADS * dl.QUADS)),
             "  playback under a transform moved by %r and turned by %r degrees (x, y, z); captured in world space"
             % (dl.TRANSLATE, dl.ROTATE_DEGREES),
             "  stepped cache: frames %s, played back with frameStep %d"
             % (", ".join(str(f) for f in dl.stored_frames()), dl.FRAME_STEP),
             "files written:"]
    lines += ["  " + folder_line(folder, layout.out) for folder in layout.folders()]
    lines.append("  (the captures are smaller: the node's output mesh carries no UVs, so morlak writes none)")
    if sheet:
        lines.append("  %-18s %s bytes, %d x %d pixels, %d played-back frames"
                     % ("contact-sheet.png", "{:,}".format(os.path.getsize(layout.contact_sheet)), sheet[0],
                        sheet[1], CONTACT_SHEET_FRAMES))
    lines += view_lines
    lines.append("checks (largest error allowed: %g scene units):" % dl.TOLERANCE)
    for check in checks:
        lines += ["  " + line for line in check_demo.describe(check)]
    lines.append("time:")
    lines.append("  OBJ sequence generated in %.2f s" % generate_seconds)
    if phases:
        stored = len(dl.stored_frames())
        lines.append("  obj2mcf: %s per frame (%d frames)"
                     % (milliseconds_per(phases["convert"] + phases["convert-stepped"], frames + stored),
                        frames + stored))
        lines.append("  playback + morlak capture: %s per frame every frame, %s per frame stepped (two files read)"
                     % (milliseconds_per(phases["play"], frames), milliseconds_per(phases["play-stepped"], frames)))
        lines.append("  plug-in load %s, unload %s"
                     % (milliseconds_per(phases["load"], 1), milliseconds_per(phases["unload"], 1)))
    else:
        lines.append("  per frame: not known, demo.mel did not announce its %d phases" % len(PHASES))
    lines.append("  mayahost run: %.2f s in all (start-up included)" % mayahost_seconds)
    return lines


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--api-version", default="700")
    args = parser.parse_args(argv)

    layout = dl.Layout(args.out)
    try:
        tools = find_tools(os.path.abspath(args.build_dir), args.api_version)
        prepare_output(layout)
    except (StartError, OSError) as error:
        print("run_demo: %s" % error, file=sys.stderr)
        return 2

    print("== generating %d OBJ frames into %s" % (dl.LAST_FRAME - dl.FIRST_FRAME + 1, layout.obj), flush=True)
    start = time.perf_counter()
    make_ripple_obj.main([layout.obj, "--frames", str(dl.LAST_FRAME), "--quads", str(dl.QUADS), "--name", dl.NAME])
    generate_seconds = time.perf_counter() - start

    print("== running demo/demo.mel in %s" % tools["mayahost"], flush=True)
    status, phases, mayahost_seconds, tail = run_mayahost(tools, layout)
    if status != 0:
        print("run_demo: mayahost stopped with exit status %d; its last lines:" % status, file=sys.stderr)
        print("\n".join("  " + line for line in tail), file=sys.stderr)
        print("the whole log: %s" % layout.log, file=sys.stderr)
        print("demo output: %s" % layout.out)
        return 1

    print("== checking", flush=True)
    checks = check_demo.run_checks(layout.out, tools["mcf"])

    print("== drawing the contact sheet", flush=True)
    preview = subprocess.run([tools["mcf"], "preview", os.path.join(layout.capture, dl.NAME),
                              "--frames", "%d-%d" % (dl.FIRST_FRAME, dl.LAST_FRAME),
                              "--count", str(CONTACT_SHEET_FRAMES), "--columns", "3", "--size", "320", "--shaded",
                              "-o", layout.contact_sheet],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    sheet_check = check_demo.Check("contact sheet drawn by mcf preview")
    sheet = None
    if preview.returncode != 0:
        sheet_check.fail("mcf preview exit status %d: %s" % (preview.returncode, preview.stdout.strip()))
    else:
        sheet = png_size(layout.contact_sheet)
        if sheet is None:
            sheet_check.fail("%s is not a PNG file" % layout.contact_sheet)
        else:
            sheet_check.files = 1
    checks.append(sheet_check)

    print("== making the pages that play the caches in a browser", flush=True)
    view_check, view_lines = make_view_pages(layout, tools["mcf"])
    checks.append(view_check)

    lines = summary_lines(layout, checks, phases, mayahost_seconds, generate_seconds, sheet, view_lines)
    passed = all(check.ok for check in checks)
    lines.append("all checks passed" if passed else "SOME CHECKS FAILED")
    with open(layout.summary, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    print("demo output: %s" % layout.out)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
