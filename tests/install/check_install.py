#!/usr/bin/env python3
"""Installs a build tree into a fresh folder and uses it as a Maya would.

check_install.py --cmake CMAKE --build DIR --manifest FILE --versions 500,700
                 --tools ON|OFF [--emulator PROGRAM [ARG ...]]

The installed files must be exactly the manifest's lines (relative paths),
less the lines of API versions this build does not make and, without the
tools, those of the tools (bin/, share/). Each version's Maya.env fragment
must name, with absolute paths, its own plug-ins and scripts folders; and
that version's mayahost, given only the fragment (-env), must load the
installed plug-in by its bare name and build its menu. The prefix holds a
blank, as "Program Files" does; one holding the list separator or a "$",
which Maya.env would misread, is refused.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

VERSION_IN_PATH = re.compile(r"api(\d{3})/")
TOOL_FILES = ("bin/", "share/")


def expected_files(manifest, versions, tools, python):
    """The manifest's files for this build. {python} stands for the Python
    package's folder and {ext} for the module's suffix; those lines belong to
    builds with the package only (`python` is then (folder, suffix))."""
    with open(manifest, encoding="utf-8") as f:
        lines = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    kept = []
    for line in lines:
        match = VERSION_IN_PATH.search(line)
        if match is not None and match.group(1) not in versions:
            continue
        if not tools and line.startswith(TOOL_FILES):
            continue
        if "{python}" in line:
            if python is None:
                continue
            line = line.replace("{python}", python[0]).replace("{ext}", python[1])
        kept.append(line)
    return sorted(kept)


def installed_files(prefix):
    found = []
    for root, dirs, files in os.walk(prefix):
        dirs.sort()
        for name in files:
            found.append(os.path.relpath(os.path.join(root, name), prefix).replace(os.sep, "/"))
    return sorted(found)


def plugin_name(build, version):
    """The plug-in's name for the version, as the build lists it."""
    with open(os.path.join(build, "plugin_names.txt"), encoding="utf-8") as f:
        names = dict(line.split() for line in f if line.strip())
    return names[version]


def check_fragment(prefix, version):
    """The fragment's failures, and its path."""
    folder = os.path.join(prefix, "morlak_demo", "api" + version)
    fragment = os.path.join(folder, "Maya.env")
    failures = []
    with open(fragment, encoding="utf-8", newline="") as f:
        text = f.read()
    entries = {}
    for line in text.splitlines():
        name, equals, value = line.partition("=")
        if not equals:
            failures.append("%s: %r is not NAME = VALUE" % (fragment, line))
            continue
        entries[name.strip()] = value.strip()
    wanted = {
        "MAYA_PLUG_IN_PATH": os.path.join(folder, "plug-ins"),
        "MAYA_SCRIPT_PATH": os.path.join(folder, "scripts"),
    }
    if sorted(entries) != sorted(wanted):
        failures.append("%s: sets %s, expected exactly %s" % (fragment, sorted(entries), sorted(wanted)))
    for name, path in wanted.items():
        value = entries.get(name, "")
        if not os.path.isabs(value) or os.path.normpath(value) != os.path.normpath(path):
            failures.append("%s: %s = %r, expected %s" % (fragment, name, value, path))
    return failures, fragment


def check_host_loads(build, emulator, version, fragment, prefix):
    """Starts the version's mayahost with the fragment and loads the plug-in by bare name."""
    program = os.path.join(build, "api" + version, "bin", "mayahost")
    if emulator:
        program += ".exe"
    name = plugin_name(build, version)
    mel = ('loadPlugin %s; print ("path=" + `pluginInfo -query -path %s` + "\\n");'
           ' print ("menu=" + `menu -exists meshCacheMenu` + "\\n"); unloadPlugin %s;'
           ' print ("menu after unload=" + `menu -exists meshCacheMenu` + "\\n");') % (name, name, name)
    env = {k: v for k, v in os.environ.items() if k not in ("MAYA_PLUG_IN_PATH", "MAYA_SCRIPT_PATH")}
    if not emulator:
        # The API libraries are the host's: Maya's launcher puts its lib/
        # folder on the loader's path, where an installed plug-in finds them.
        # (Windows looks beside the program first.)
        host_libs = os.path.join(build, "api" + version, "lib")
        env["LD_LIBRARY_PATH"] = os.pathsep.join(filter(None, [host_libs, env.get("LD_LIBRARY_PATH")]))
    run = subprocess.run(emulator + [program, "-ui", "-env", fragment, "-c", mel], cwd=prefix, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    said = dict(line.split("=", 1) for line in run.stdout.splitlines() if "=" in line and "//" not in line)
    plugin = said.get("path", "").replace("\\", "/")
    wanted = "/morlak_demo/api%s/plug-ins/%s" % (version, name)
    failures = []
    # Only the tail is compared: under wine the host may name the folder
    # with a drive letter.
    if run.returncode != 0 or not os.path.splitext(plugin)[0].endswith(wanted) or os.path.basename(prefix) not in plugin:
        failures.append("mayahost %s -env %s: loaded %r, expected the installed ...%s" % (version, fragment, plugin, wanted))
    if said.get("menu") != "1" or said.get("menu after unload") != "0":
        failures.append("mayahost %s -env %s: menu while loaded %r, after unload %r (expected 1, 0)"
                        % (version, fragment, said.get("menu"), said.get("menu after unload")))
    if failures:
        failures.append(run.stdout)
    return failures


def check_broken_install_refused(build, emulator, version, prefix):
    """A fragment whose plug-in folder is wrong must not load: proves the load
    above came through the fragment, not from a folder the host knows."""
    folder = os.path.join(prefix, "morlak_demo", "api" + version)
    fragment = os.path.join(os.path.dirname(prefix), "broken-%s.env" % version)
    with open(fragment, "w", encoding="utf-8") as f:
        f.write("MAYA_PLUG_IN_PATH = %s\nMAYA_SCRIPT_PATH = %s\n"
                % (os.path.join(folder, "no-plug-ins"), os.path.join(folder, "scripts")))
    program = os.path.join(build, "api" + version, "bin", "mayahost") + (".exe" if emulator else "")
    env = {k: v for k, v in os.environ.items() if k not in ("MAYA_PLUG_IN_PATH", "MAYA_SCRIPT_PATH")}
    run = subprocess.run(emulator + [program, "-ui", "-env", fragment, "-c", "loadPlugin %s;" % plugin_name(build, version)],
                         cwd=prefix, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode == 0 or "was not found on MAYA_PLUG_IN_PATH" not in run.stdout:
        return ["mayahost %s -env %s (a plug-in folder that does not exist) loaded the plug-in anyway:\n%s"
                % (version, fragment, run.stdout)]
    return []


def check_tool(prefix):
    """mcf runs from bin/, and its manual page is its --help."""
    program = os.path.join(prefix, "bin", "mcf")
    run = subprocess.run([program, "--help"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    with open(os.path.join(prefix, "share", "man", "man1", "mcf.1"), encoding="utf-8") as f:
        page = f.read()
    subcommands = re.findall(r"^  ([a-z][a-z0-9-]+) ", run.stdout, re.MULTILINE)
    failures = []
    if run.returncode != 0 or not subcommands:
        failures.append("bin/mcf --help failed or lists no subcommands:\n" + run.stdout)
    missing = [name for name in subcommands if name.replace("-", "\\-") not in page and name not in page]
    if not page.startswith(".\\\"") or ".TH MCF 1" not in page.replace('"', "") or missing:
        failures.append("share/man/man1/mcf.1 is not a manual page of mcf's --help (missing %s)" % missing)
    # Each subcommand's own usage, as its --help prints it.
    for name in subcommands:
        usage = subprocess.run([program, name, "--help"], stdout=subprocess.PIPE, text=True).stdout.split("\n")[0]
        if usage not in page.replace("\\-", "-").replace("\\e", "\\"):
            failures.append("share/man/man1/mcf.1 lacks '%s'" % usage)
    # Each way of running mcf belongs to the synopsis, none to the description.
    synopsis = page.partition(".SH SYNOPSIS")[2].partition(".SH ")[0]
    if "--version" not in synopsis.replace("\\", ""):
        failures.append("share/man/man1/mcf.1: 'mcf --version' is not in the synopsis:\n" + synopsis)
    return failures


def check_python_package(interpreter, prefix, folder):
    """Debian's python3 imports the installed package from the folder it
    reads under the prefix, and its help is the package's own."""
    env = dict(os.environ, PYTHONPATH=os.path.join(prefix, folder), PYTHONDONTWRITEBYTECODE="1")
    script = ("import meshcache, pydoc; print(meshcache.__file__); "
              "print(pydoc.render_doc(meshcache, renderer=pydoc.plaintext))")
    run = subprocess.run([interpreter, "-c", script], cwd=tempfile.gettempdir(), env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = run.stdout.split("\n")
    if run.returncode != 0 or not lines[0].startswith(prefix) or "read_frame" not in run.stdout:
        return ["%s -c 'import meshcache' with PYTHONPATH=%s did not import the installed package:\n%s"
                % (interpreter, env["PYTHONPATH"], run.stdout)]
    return []


def check_refused_prefixes(cmake, build, separator):
    failures = []
    for odd in (separator, "$HOME"):
        parent = tempfile.mkdtemp(prefix="meshcache-install-")
        try:
            run = subprocess.run([cmake, "--install", build, "--prefix", os.path.join(parent, "a%sb" % odd)],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        finally:
            shutil.rmtree(parent, ignore_errors=True)
        # CMake wraps the message across lines.
        if run.returncode == 0 or "install to a folder without them" not in " ".join(run.stdout.split()):
            failures.append("an install prefix holding %r was not refused:\n%s" % (odd, run.stdout))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--versions", required=True, help="the build's API versions, comma-separated")
    parser.add_argument("--tools", required=True, choices=("ON", "OFF"))
    parser.add_argument("--python", nargs=3, metavar=("INTERPRETER", "FOLDER", "SUFFIX"),
                        help="the build has the Python package: the python3 it is for, the folder it installs "
                             "into under the prefix, and the module's file suffix")
    parser.add_argument("--emulator", nargs=argparse.REMAINDER, default=[],
                        help="what starts the build's programs (wine for a Windows build)")
    args = parser.parse_args()
    versions = args.versions.split(",")

    prefix = os.path.join(tempfile.mkdtemp(prefix="meshcache-install-"), "Mesh Cache")
    try:
        run = subprocess.run([args.cmake, "--install", args.build, "--prefix", prefix],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print(run.stdout)
            print("cmake --install failed with status %d" % run.returncode)
            return 1
        files = installed_files(prefix)
        expected = expected_files(args.manifest, set(versions), args.tools == "ON",
                                  tuple(args.python[1:]) if args.python else None)
        failures = ["missing from the install: " + f for f in sorted(set(expected) - set(files))]
        failures += ["installed but not in %s: %s" % (os.path.basename(args.manifest), f)
                     for f in sorted(set(files) - set(expected))]
        if not failures and args.tools == "ON":
            failures += check_tool(prefix)
        if not failures and args.python:
            failures += check_python_package(args.python[0], prefix, args.python[1])
        if not failures:
            for version in versions:
                fragment_failures, fragment = check_fragment(prefix, version)
                failures += fragment_failures
                if not fragment_failures:
                    failures += check_host_loads(args.build, args.emulator, version, fragment, prefix)
                    failures += check_broken_install_refused(args.build, args.emulator, version, prefix)
        # Windows programs run under an emulator here; their lists split at ";".
        failures += check_refused_prefixes(args.cmake, args.build, ";" if args.emulator else ":")
    finally:
        shutil.rmtree(os.path.dirname(prefix), ignore_errors=True)

    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("installed exactly the %d files of %s; each version's host loads its plug-in and menu through its "
          "Maya.env" % (len(files), os.path.basename(args.manifest)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
