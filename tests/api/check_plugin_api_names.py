#!/usr/bin/env python3
"""The names check over the plug-in's code as built natively: every API
member those objects use is named once in a generated source
(gen_api_uses.py), which clang compiles in the Microsoft ABI; the names that
object needs are then held to the real export lists (check_api_names.py).

Usage: check_plugin_api_names.py --version 700 --exports-dir host/maya-api
           --clang clang++ --include DIR... --headers DIR... OBJECT...
"""

import argparse
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--exports-dir", required=True)
    parser.add_argument("--clang", default="clang++")
    parser.add_argument("--include", action="append", default=[])
    parser.add_argument("--headers", action="append", required=True)
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()
    # A build tool may hand the objects over as one ';'-separated list.
    args.objects = [o for arg in args.objects for o in arg.split(";") if o]

    with tempfile.TemporaryDirectory() as tmp:
        source = pathlib.Path(tmp) / ("api_uses_%s.cpp" % args.version)
        obj = pathlib.Path(tmp) / ("api_uses_%s.obj" % args.version)
        gen = [sys.executable, str(HERE / "gen_api_uses.py"), "--output", str(source)]
        for folder in args.headers:
            gen += ["--headers", folder]
        subprocess.run(gen + args.objects, check=True)
        # -O0: members the headers define inline are then called, not
        # folded away. Compiled once as a plug-in is (the classes
        # dllimport: every member not inlined is imported, so each must be
        # exported), and once with the classes undecorated, where a member
        # the headers define inline is defined in the object: that must be
        # one the real libraries do not export.
        compile_ = [args.clang, "--target=i686-pc-windows-msvc", "-std=c++17", "-fno-exceptions", "-fno-rtti",
                    "-O0", "-DNT_PLUGIN", "-DREQUIRE_IOSTREAM"] + ["-I" + d for d in args.include]
        plain = pathlib.Path(tmp) / ("api_uses_%s_plain.obj" % args.version)
        for flags, target in (([], obj), (["-DMESHCACHE_API_NO_DLLIMPORT"], plain)):
            if subprocess.run(compile_ + flags + ["-c", str(source), "-o", str(target)]).returncode != 0:
                print("the generated source does not compile for the Microsoft ABI against these headers")
                return 1
        status = 0
        for target in (obj, plain):
            check = [sys.executable, str(HERE / "check_api_names.py"), "--version", args.version,
                     "--exports-dir", args.exports_dir, "--min-names", "50", str(target)]
            status |= subprocess.run(check).returncode
        return status


if __name__ == "__main__":
    sys.exit(main())
