#!/usr/bin/env python3
"""Writes a C++ source that names every member of the API classes that some
objects use, with the exact parameter types and const-ness they use it with.

The objects are the plug-in's sources compiled natively without inlining, so
that the inline members they reach are in their symbol tables too. Compiled
for another ABI, the written source then needs those members by that ABI's
names, which check_api_names.py holds against the real export lists.

Usage: gen_api_uses.py --headers DIR [--headers DIR] --output FILE OBJECT...
"""

import argparse
import pathlib
import re
import subprocess
import sys


def api_headers(header_dirs):
    """The API headers by name; a name in an earlier folder wins."""
    found = {}
    for folder in header_dirs:
        for header in sorted(pathlib.Path(folder).glob("M*.h")):
            found.setdefault(header.name, header)
    return found


def api_classes(headers):
    """The classes the API headers define (not those only declared)."""
    names = set()
    for header in headers.values():
        text = header.read_text()
        names.update(re.findall(r"^\s*class\s+(?:[A-Z_]+\s+)?(M\w+)\s*(?::[^;{]*)?\{", text, re.M))
    return names


def split_top(text, sep=","):
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "(<[":
            depth += 1
        elif c in ")>]":
            depth -= 1
        elif c == sep and depth == 0:
            parts.append(text[start:i].strip())
            start = i + 1
    tail = text[start:].strip()
    if tail:
        parts.append(tail)
    return parts


def parse(demangled):
    """(qualified name, [parameter types], is_const) or (name, None, False) for data."""
    if "(" not in demangled:
        return demangled, None, False
    # The parameter list opens at the first parenthesis outside the name.
    name_end = demangled.index("(")
    if demangled.startswith("operator()"):
        name_end = len("operator()")
    depth = 0
    for i in range(name_end, len(demangled)):
        if demangled[i] == "(":
            depth += 1
        elif demangled[i] == ")":
            depth -= 1
            if depth == 0:
                close = i
                break
    else:
        raise ValueError("unbalanced: " + demangled)
    params = split_top(demangled[name_end + 1 : close])
    if params == ["void"]:
        params = []
    trailer = demangled[close + 1 :].strip()
    return demangled[:name_end], params, trailer == "const"


def symbols(objects):
    out = subprocess.run(["nm", "-C", "--no-sort"] + objects, check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        # "                 U MString::asChar() const" / "0000 W MString::..."
        m = re.match(r"^\s*(?:[0-9a-fA-F]+\s+)?([A-Za-z])\s+(.*)$", line)
        if m:
            yield m.group(1), m.group(2)


def use_of(index, qualified, params, is_const, classes):
    """The C++ text that needs one member, or None when it is not an API one."""
    if "::" in qualified:
        owner, member = qualified.rsplit("::", 1)
    else:
        owner, member = "", qualified
    if owner and owner not in classes:
        return None
    if not owner:
        # A free operator on API types.
        if not member.startswith("operator") or params is None:
            return None
        if not any(re.search(r"\b%s\b" % c, p) for p in params for c in classes):
            return None
        args = ", ".join("::api_use::param<%s> a%d" % (p, i) for i, p in enumerate(params))
        call = ", ".join("a%d" % i for i in range(len(params)))
        return "void use%d(%s) { (void)::%s(%s); }\n" % (index, args, member, call)
    if params is None:
        return "const void* use%d() { return &%s::%s; }\n" % (index, owner, member)
    args = ", ".join("::api_use::param<%s> a%d" % (p, i) for i, p in enumerate(params))
    call = ", ".join("a%d" % i for i in range(len(params)))
    # Each use is a member of a class derived from the owner, so protected
    # members are reachable, and the qualified call is never a virtual one.
    struct = "Use%d" % index
    if member == owner:
        return "struct %s : %s { %s(%s); };\n%s::%s(%s) : %s(%s) {}\n" % (
            struct, owner, struct, args, struct, struct, args, owner, call)
    if member == "~" + owner:
        return "struct %s : %s { ~%s(); };\n%s::~%s() {}\n" % (struct, owner, struct, struct, struct)
    const = " const" if is_const else ""
    return "struct %s : %s { void run(%s)%s; };\nvoid %s::run(%s)%s { (void)%s::%s(%s); }\n" % (
        struct, owner, args, const, struct, args, const, owner, member, call)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--headers", action="append", required=True,
                        help="a folder of API headers (maya/); repeatable, the first holding a name wins")
    parser.add_argument("--output", required=True)
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()

    headers = api_headers(args.headers)
    classes = api_classes(headers)
    seen = set()
    uses = []
    skipped = []
    for kind, name in symbols(args.objects):
        if kind not in "UWTVBDR" or name.startswith(("vtable for", "typeinfo", "VTT for", "guard variable")):
            continue
        try:
            qualified, params, is_const = parse(name)
        except ValueError:
            continue
        key = (qualified, tuple(params) if params is not None else None, is_const)
        if key in seen:
            continue
        seen.add(key)
        if params is not None and any("std::" in p for p in params):
            if qualified.split("::")[0] in classes:
                skipped.append(name)
            continue
        text = use_of(len(uses), qualified, params, is_const, classes)
        if text:
            uses.append((name, text))
    if not uses:
        sys.exit("gen_api_uses: the objects use no API member; wrong objects?")

    with open(args.output, "w") as out:
        out.write("// Generated by gen_api_uses.py: each API member the plug-in uses, once.\n")
        for h in sorted(headers):
            out.write("#include <maya/%s>\n" % h)
        out.write("namespace api_use {\n")
        # Spells any parameter type in front of its name, arrays included.
        out.write("template <class T> using param = T;\n")
        for name, text in sorted(uses):
            out.write("// %s\n%s" % (name, text))
        out.write("}  // namespace api_use\n")
    for name in skipped:
        print("gen_api_uses: not checked (standard library types): " + name)


if __name__ == "__main__":
    main()
