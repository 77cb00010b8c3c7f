#!/usr/bin/env python3
"""Configures the project against made-up SDKs (MAYA_LOCATION), as a studio
with a real kit would, and checks what the configure made of each.

check_maya_location.py --cmake CMAKE --source DIR --toolchain WINDOWS_TOOLCHAIN
                       --standin-headers DIR --standin-generated DIR --standin-libs DIR --standin-host PROGRAM
                       --cc CC --cxx CXX

Each kit is an include/maya/MTypes.h written as the real kits write theirs
(5.0's holds a commented-out definition of an older version above the real
one) and empty libraries. The configure must take the version the header
really defines, refuse what the plug-in is not made for, and compile the
plug-in with the kit's include folder as a system folder and the platform's
definitions. Every plug-in source must include plugin/maya_forward.h
before any kit header (and <cmath> after). Last, a kit made of the stand-in's own API 500 headers and
libraries, laid out as a real kit is, must build the plug-in with warnings
as errors, and the stand-in host must load what it built.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

LINUX_DEFINES = ("_BOOL", "REQUIRE_IOSTREAM", "LINUX", "linux")
WINDOWS_DEFINES = ("NT_PLUGIN", "REQUIRE_IOSTREAM", "NOMINMAX")
LIBRARIES = ("OpenMaya", "OpenMayaAnim", "Foundation")

# (what the case is, platform, MTypes.h text, the version taken or None when
# refused, a part of the refusal)
CASES = [
    ("5.0: a commented-out older definition above the real one", "linux",
     "#ifndef _MTypes\n#define _MTypes\n// #define MAYA_API_VERSION 101\n#define MAYA_API_VERSION 500\n#endif\n",
     "500", None),
    ("the older definition in a block comment", "linux",
     "/*\n#define MAYA_API_VERSION 101\n*/\n#define MAYA_API_VERSION 600\n", "600", None),
    ("a definition written with blanks", "linux", "  #  define  MAYA_API_VERSION\t650 // 6.5\n", "650", None),
    ("7.0", "linux", "#define MAYA_API_VERSION 700\n", "700", None),
    ("5.0 on Windows", "windows",
     "// #define MAYA_API_VERSION 101\n#define MAYA_API_VERSION 500\n", "500", None),
    ("7.0 on Windows", "windows", "#define MAYA_API_VERSION 700\n", "700", None),
    ("a later kit's six digits", "linux", "#define MAYA_API_VERSION 201100\n", None, "API version '201100'"),
    ("only a commented-out definition", "linux", "// #define MAYA_API_VERSION 500\n", None, "API version ''"),
    ("two definitions that disagree", "linux",
     "#if A\n#define MAYA_API_VERSION 600\n#else\n#define MAYA_API_VERSION 700\n#endif\n", None,
     "defines MAYA_API_VERSION as each of 600;700"),
]


def make_kit(folder, platform, mtypes, library_files=None):
    os.makedirs(os.path.join(folder, "include", "maya"))
    os.makedirs(os.path.join(folder, "lib"))
    with open(os.path.join(folder, "include", "maya", "MTypes.h"), "w", encoding="utf-8") as f:
        f.write(mtypes)
    for name in LIBRARIES:
        target = os.path.join(folder, "lib", ("%s.lib" if platform == "windows" else "lib%s.so") % name)
        if library_files:
            os.symlink(library_files[name], target)
        else:
            open(target, "wb").close()


def configure(args, kit, build, platform, extra=()):
    command = [args.cmake, "-S", args.source, "-B", build, "-G", "Ninja", "-DMAYA_LOCATION=" + kit,
               "-DMESHCACHE_BUILD_TESTS=OFF", "-DMESHCACHE_BUILD_TOOLS=OFF", "-DMESHCACHE_BUILD_BENCH=OFF",
               "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", "-DCMAKE_BUILD_TYPE=Release"] + list(extra)
    if platform == "windows":
        command.append("-DCMAKE_TOOLCHAIN_FILE=" + args.toolchain)
    else:
        command += ["-DCMAKE_C_COMPILER=" + args.cc, "-DCMAKE_CXX_COMPILER=" + args.cxx]
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def plugin_compile_command(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    for entry in entries:
        if entry["file"].replace("\\", "/").endswith("plugin/plugin_main.cpp"):
            return entry["command"]
    return ""


def check_case(args, root, number, case):
    what, platform, mtypes, version, refusal = case
    kit = os.path.join(root, "kit%d" % number, "maya kit")
    build = os.path.join(root, "build%d" % number)
    make_kit(kit, platform, mtypes)
    run = configure(args, kit, build, platform)
    said = " ".join(run.stdout.split())
    if version is None:
        if run.returncode == 0 or refusal not in said:
            return ["%s: expected the configure to refuse it with %r:\n%s" % (what, refusal, run.stdout)]
        return []
    if run.returncode != 0:
        return ["%s: the configure failed:\n%s" % (what, run.stdout)]
    command = plugin_compile_command(build)
    include = os.path.join(kit, "include")
    failures = []
    if '-DMESHCACHE_PLUGIN_API_VERSION=\\"%s\\"' % version not in command:
        failures.append("%s: the plug-in is not built as API %s" % (what, version))
    if "-isystem \"%s\"" % include not in command or "-I\"%s\"" % include in command:
        failures.append("%s: the kit's include folder is not a system folder" % what)
    wanted = WINDOWS_DEFINES if platform == "windows" else LINUX_DEFINES
    unwanted = LINUX_DEFINES if platform == "windows" else WINDOWS_DEFINES
    words = command.split()
    missing = [d for d in wanted if "-D" + d not in words]
    stray = [d for d in unwanted if "-D" + d in words and d not in wanted]
    if missing or stray:
        failures.append("%s: definitions missing %s, not wanted %s" % (what, missing, stray))
    if failures:
        failures.append(command)
    return failures


PLUGIN_FOLDERS = ("plugin", "node", "commands", "hostframe")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def included_in_order(path, folders, seen):
    """The headers `path` pulls in, depth first in the order a compiler meets
    them, each once; the project's own headers are followed."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    order = []
    for kind, name in INCLUDE.findall(text):
        order.append(name)
        if kind != '"':
            continue
        for folder in [os.path.dirname(path)] + list(folders):
            candidate = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(candidate):
                if candidate not in seen:
                    seen.add(candidate)
                    order += included_in_order(candidate, folders, seen)
                break
    return order


def check_include_order(source):
    """Every plug-in source meets plugin/maya_forward.h before its first kit
    header, and no <cmath> before one (with the Windows kit it would break
    on the kit's isnan)."""
    folders = [os.path.join(source, folder) for folder in PLUGIN_FOLDERS]
    failures = []
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            order = included_in_order(path, folders, {os.path.normpath(path)})
            kit = [i for i, header in enumerate(order) if header.startswith("maya/")]
            if not kit:
                continue
            before = order[:kit[0]]
            if "maya_forward.h" not in before:
                failures.append("%s: <%s> comes before maya_forward.h" % (os.path.relpath(path, source), order[kit[0]]))
            if "cmath" in before or "math.h" in before:
                failures.append("%s: <cmath> comes before <%s>" % (os.path.relpath(path, source), order[kit[0]]))
    return failures


def check_build(args, root):
    """The stand-in's API 500, laid out as a kit, builds the plug-in, which
    the stand-in host then loads."""
    kit = os.path.join(root, "standin kit")
    with open(os.path.join(args.standin_headers, "MTypes.h.in"), encoding="utf-8") as f:
        mtypes = f.read().replace("@MAYA_API_VERSION@", "500")
    mtypes = mtypes.replace("#define MAYA_API_VERSION", "// #define MAYA_API_VERSION 101\n#define MAYA_API_VERSION", 1)
    make_kit(kit, "linux", mtypes,
             {name: os.path.join(args.standin_libs, "lib%s.so" % name) for name in LIBRARIES})
    # The headers the build generates for the version (MFn.h, MPxNode.h:
    # their enumerators differ per version), then the rest as they stand.
    for folder in (args.standin_generated, args.standin_headers):
        for name in os.listdir(folder):
            target = os.path.join(kit, "include", "maya", name)
            if name.endswith(".h") and name != "MTypes.h" and not os.path.exists(target):
                shutil.copy(os.path.join(folder, name), target)
    build = os.path.join(root, "build-standin")
    run = configure(args, kit, build, "linux", ["-DMESHCACHE_WARNINGS_AS_ERRORS=ON"])
    if run.returncode != 0:
        return ["the stand-in kit: the configure failed:\n" + run.stdout]
    run = subprocess.run([args.cmake, "--build", build, "--target", "meshcache_plugin_api500", "-j", "4"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        return ["the stand-in kit: the plug-in did not build:\n" + run.stdout[-6000:]]
    # The plug-in's name as the build lists it for its version.
    with open(os.path.join(build, "plugin_names.txt"), encoding="utf-8") as f:
        plugin = dict(line.split() for line in f if line.strip())["500"]
    env = dict(os.environ)
    env.pop("MAYA_PLUG_IN_PATH", None)
    env["LD_LIBRARY_PATH"] = os.pathsep.join(filter(None, [args.standin_libs, env.get("LD_LIBRARY_PATH")]))
    run = subprocess.run([args.standin_host, "-plugin-path", os.path.join(build, "api500", "plug-ins"), "-c",
                          'loadPlugin %s; print (`pluginInfo -q -loaded %s` + "\\n");' % (plugin, plugin)],
                         cwd=root, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0 or run.stdout.splitlines()[-1:] != ["1"]:
        return ["the stand-in host did not load the plug-in built against the stand-in kit:\n" + run.stdout]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("cmake", "source", "toolchain", "standin-headers", "standin-generated", "standin-libs", "standin-host",
                 "cc", "cxx"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix="meshcache-maya-location-")
    try:
        failures = check_include_order(args.source)
        for number, case in enumerate(CASES):
            failures += check_case(args, root, number, case)
        failures += check_build(args, root)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("%d made-up kits configured as expected; the stand-in laid out as a kit built a plug-in the host loads"
          % len(CASES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
