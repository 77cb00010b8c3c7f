#!/usr/bin/env python3
"""check_api_names.py on small objects whose verdict is known: a real
member declared as the real one passes; the same member with another
const-ness, or a member defined inline that the real library exports, fails.

Usage: check_api_names_cases.py --clang clang++ --exports-dir host/maya-api
"""

import argparse
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent

# (what, source, passes). Each source stands alone: a declaration as a
# header would make it, and a use of it.
CASES = [
    ("a real member as declared in the real kit",
     "class MString { public: unsigned int length() const; };\n"
     "unsigned int use(const MString& s) { return s.length(); }\n", True),
    ("the same member without const",
     "class MString { public: unsigned int length(); };\n"
     "unsigned int use(MString& s) { return s.length(); }\n", False),
    ("a member the real library exports, defined inline",
     "class MTypeId { public: MTypeId(unsigned int id) : id_(id) {} unsigned int id_; };\n"
     "unsigned int use() { MTypeId t(3); return t.id_; }\n", False),
    ("an imported static member that does not exist",
     "class MObject { public: static MObject kNothing; };\n"
     "const void* use() { return &MObject::kNothing; }\n", False),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--clang", default="clang++")
    parser.add_argument("--exports-dir", required=True)
    args = parser.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for number, (what, text, passes) in enumerate(CASES):
            source = pathlib.Path(tmp) / ("case%d.cpp" % number)
            obj = source.with_suffix(".obj")
            source.write_text(text)
            subprocess.run([args.clang, "--target=i686-pc-windows-msvc", "-O0", "-c", str(source), "-o", str(obj)],
                           check=True)
            run = subprocess.run([sys.executable, str(HERE / "check_api_names.py"), "--version", "700",
                                  "--exports-dir", args.exports_dir, str(obj)], capture_output=True, text=True)
            if (run.returncode == 0) != passes:
                failures += 1
                print("%s: expected %s, got exit status %d\n%s" % (
                    what, "a pass" if passes else "a failure", run.returncode, run.stdout))
    print("%d of %d cases as expected" % (len(CASES) - failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
