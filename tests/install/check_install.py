#!/usr/bin/env python3
"""Installs a build tree into a fresh folder and holds the result to a manifest.

check_install.py --cmake CMAKE --build DIR --manifest FILE --versions 500,700
                 --module-version 1.2.5

The installed files must be exactly the manifest's lines (relative paths),
less the lines of API versions this build does not make. Each installed .mod
file must name the module at the project's version and point, relative to
itself, at a folder that holds the plug-in and the menu script.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

VERSION_IN_PATH = re.compile(r"api(\d{3})(?:/|\.mod$)")


def expected_files(manifest, versions):
    with open(manifest, encoding="utf-8") as f:
        lines = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    kept = []
    for line in lines:
        match = VERSION_IN_PATH.search(line)
        if match is None or match.group(1) in versions:
            kept.append(line)
    return sorted(kept)


def installed_files(prefix):
    found = []
    for root, dirs, files in os.walk(prefix):
        dirs.sort()
        for name in files:
            found.append(os.path.relpath(os.path.join(root, name), prefix).replace(os.sep, "/"))
    return sorted(found)


def check_module_files(prefix, files, module_version):
    failures = []
    for mod in (f for f in files if f.endswith(".mod")):
        mod_dir = os.path.dirname(os.path.join(prefix, mod))
        with open(os.path.join(prefix, mod), encoding="utf-8") as f:
            entries = [line.split() for line in f if line.startswith("+")]
        if len(entries) != 1 or len(entries[0]) != 4:
            failures.append("%s: expected one line '+ NAME VERSION PATH', found %r" % (mod, entries))
            continue
        _, name, version, path = entries[0]
        if name != "morlak_demo":
            failures.append("%s: module name %r, expected 'morlak_demo'" % (mod, name))
        if version != module_version:
            failures.append("%s: module version %r, expected %r" % (mod, version, module_version))
        target = os.path.normpath(os.path.join(mod_dir, path))
        api = VERSION_IN_PATH.search(mod).group(1)
        if not target.endswith("api" + api):
            failures.append("%s: points at %s, which is not the api%s folder" % (mod, path, api))
        plugins = os.path.join(target, "plug-ins")
        if not os.path.isdir(plugins) or len(os.listdir(plugins)) != 1:
            failures.append("%s: %s/plug-ins does not hold exactly one plug-in" % (mod, path))
        if not os.path.isfile(os.path.join(target, "scripts", "morlakMenus.mel")):
            failures.append("%s: %s/scripts/morlakMenus.mel is missing" % (mod, path))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--versions", required=True, help="the build's API versions, comma-separated")
    parser.add_argument("--module-version", required=True)
    args = parser.parse_args()

    prefix = tempfile.mkdtemp(prefix="meshcache-install-")
    try:
        run = subprocess.run([args.cmake, "--install", args.build, "--prefix", prefix],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print(run.stdout)
            print("cmake --install failed with status %d" % run.returncode)
            return 1
        files = installed_files(prefix)
        expected = expected_files(args.manifest, set(args.versions.split(",")))
        failures = ["missing from the install: " + f for f in sorted(set(expected) - set(files))]
        failures += ["installed but not in %s: %s" % (os.path.basename(args.manifest), f)
                     for f in sorted(set(files) - set(expected))]
        failures += check_module_files(prefix, files, args.module_version)
    finally:
        shutil.rmtree(prefix, ignore_errors=True)

    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("installed exactly the %d files of %s" % (len(files), os.path.basename(args.manifest)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
