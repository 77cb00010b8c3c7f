#!/usr/bin/env python3
"""Holds the API names some Microsoft-ABI objects need to the names the real
libraries of one API version export.

Every undefined name of an API class (decorated, starting with '?', or a
free operator on API types) must be in the export list of Foundation.dll,
OpenMaya.dll or OpenMayaAnim.dll of that version: any other would keep the
real host from loading the plug-in. A name the objects define themselves but
a real library exports means a member that the headers define inline while
the real one is called in the library: a plug-in built against the real
headers would import it, so the declaration is not the real one.

Usage: check_api_names.py --version 700 --exports-dir host/maya-api OBJECT...
Exit status 0 when every name holds, 1 otherwise (each wrong name listed).
"""

import argparse
import pathlib
import shutil
import subprocess
import sys

LIBRARIES = ("Foundation", "OpenMaya", "OpenMayaAnim")


def exports(exports_dir, version):
    where = {}
    for lib in LIBRARIES:
        path = pathlib.Path(exports_dir) / ("api%s" % version) / (lib + ".exports")
        for line in path.read_text().split():
            where[line] = lib
    if not where:
        sys.exit("check_api_names: no export lists under %s for version %s" % (exports_dir, version))
    return where


def tool(name):
    for candidate in (name, name + "-14", name + "-15", name + "-16"):
        if shutil.which(candidate):
            return candidate
    sys.exit("check_api_names: %s not found (Debian's llvm package)" % name)


def symbols(objects):
    """(kind, name): kind 'U' for undefined, anything else for defined."""
    run = subprocess.run([tool("llvm-nm"), "--no-sort"] + objects, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("check_api_names: llvm-nm cannot read the objects:\n" + run.stderr)
    out = run.stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 2 and len(parts[-2]) == 1:
            yield parts[-2], parts[-1]


def readable(names):
    if not names:
        return {}
    out = subprocess.run([tool("llvm-undname")], input="\n".join(names) + "\n", capture_output=True, text=True).stdout
    result, current = {}, None
    for line in out.splitlines():
        if line.startswith("?"):
            current = line
        elif line.strip() and current:
            result[current] = line.strip()
            current = None
    return result


def owner_of(name):
    """The class a decorated name belongs to ('' for a free function)."""
    if name.startswith("??_"):
        rest = name[4:]  # a two-character special name: vftable, deleting destructor, ...
    elif name.startswith("??"):
        rest = name[3:]  # constructor, destructor or operator
    elif name.startswith("?"):
        rest = name[1:].split("@", 1)[1] if "@" in name else ""
    else:
        return None
    return rest.split("@", 1)[0]


def is_api(name):
    owner = owner_of(name)
    if owner is None:
        return False
    if owner:
        return len(owner) > 1 and owner[0] == "M" and owner[1].isupper()
    # A free operator taking or giving an API class.
    return any(len(part) > 2 and part[0] == "M" and part[1].isupper() for part in name.replace("V", "@").split("@"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True, help="500, 600, 650 or 700")
    parser.add_argument("--exports-dir", required=True, help="the folder holding api<V>/<LIB>.exports")
    parser.add_argument("--min-names", type=int, default=1, help="fail when the objects need fewer API names")
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()

    where = exports(args.exports_dir, args.version)
    needed, defined = set(), set()
    for kind, name in symbols(args.objects):
        # A dllimport reference names the import address entry.
        if name.startswith("__imp_"):
            name = name[len("__imp_"):]
        if name in where or is_api(name):
            (needed if kind == "U" else defined).add(name)
    # A name one of the objects defines for another is theirs, not the host's.
    needed -= defined - set(where)
    missing = sorted(n for n in needed if n not in where)
    inline = sorted(n for n in defined if n in where)
    names = readable(missing + inline)

    per_lib = {lib: 0 for lib in LIBRARIES}
    for n in needed:
        if n in where:
            per_lib[where[n]] += 1
    print("api%s: %d API names needed (%s)" % (
        args.version, len(needed), ", ".join("%s.dll %d" % (lib, per_lib[lib]) for lib in LIBRARIES)))
    for n in missing:
        print("not exported by any real library of api%s: %s\n    %s" % (args.version, n, names.get(n, "")))
    for n in inline:
        print("defined here, but the real %s.dll exports it (declare it, do not define it inline): %s\n    %s" % (
            where[n], n, names.get(n, "")))
    if len(needed) < args.min_names:
        print("only %d API names needed, fewer than %d: wrong objects?" % (len(needed), args.min_names))
        return 1
    return 1 if missing or inline else 0


if __name__ == "__main__":
    sys.exit(main())
