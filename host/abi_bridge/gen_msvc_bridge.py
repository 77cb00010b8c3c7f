#!/usr/bin/env python3
"""Writes the Microsoft-ABI entry points of one host library.

Reads the API names Microsoft-ABI plug-ins import from that library (their
decorated names, taken from the plug-ins' import tables), decodes each with
llvm-undname into its signature, and writes a C++ source that defines the
name and forwards to the library's own member in its GNU-ABI build. The
source is compiled for i686-w64-mingw32 (the library's own ABI); each
function is a free function carrying the decorated name as its assembler
name and the calling convention Microsoft's ABI gives the member:

- member functions are __thiscall (this in ECX, the callee pops);
  static members and free functions __cdecl;
- a class returned by value comes back through a hidden pointer, the first
  argument after `this`, which the function also returns;
- constructors return `this`;
- a class passed by value lies in the argument area and the callee
  destroys it;
- references are pointers.

The assembler names carry the underscore that the linker takes off C names
when it exports them. The class layouts are the same in both ABIs (the headers hold plain data of
the real sizes), so the forwarded member works on the plug-in's object as it
lies.

    gen_msvc_bridge.py --undname PROG --readobj PROG --dll OpenMaya.dll --plugins MLL... \
        --headers H... --output FILE
"""

import argparse
import re
import subprocess
import sys

CONVENTIONS = ("__thiscall", "__cdecl")
# Abstract classes are made as a concrete derived class of the same layout.
CONCRETE = {"MPxCommand": "mcb::ConcreteCommand"}


def split_top(text, sep=","):
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch in "(<[":
            depth += 1
        elif ch in ")>]":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current.strip())
    return parts


def by_value_class(type_text):
    words = type_text.split()
    if words and words[0] in ("class", "struct") and not any(c in type_text for c in "*&("):
        return [w for w in words[1:] if w != "const"][0]
    return None


class Signature:
    def __init__(self, decorated, text):
        self.decorated = decorated
        self.text = text
        body = re.sub(r"^(public|protected|private): ", "", text)
        self.static = body.startswith("static ")
        body = re.sub(r"^static ", "", body)
        body = re.sub(r"^virtual ", "", body)
        convention = next((c for c in CONVENTIONS if f" {c} " in f" {body}"), None)
        self.data = convention is None
        if self.data:
            # "class MObject MObject::kNullObj"
            self.type, self.qualified = body.rsplit(" ", 1)
            self.owner = self.qualified.rsplit("::", 1)[0]
            return
        head, rest = body.split(f"{convention} " if body.startswith(convention) else f" {convention} ", 1)
        self.convention = convention
        self.ret = head.strip() if not body.startswith(convention) else ""
        self.const = rest.endswith(" const")
        if self.const:
            rest = rest[: -len(" const")]
        # The parameter list is the last parenthesised group.
        depth = 0
        for i in range(len(rest) - 1, -1, -1):
            if rest[i] == ")":
                depth += 1
            elif rest[i] == "(":
                depth -= 1
                if depth == 0:
                    break
        self.qualified = rest[:i]
        params = rest[i + 1 : -1]
        self.params = [] if params == "void" else split_top(params)
        if "::" in self.qualified:
            self.owner, self.name = self.qualified.rsplit("::", 1)
        else:
            self.owner, self.name = "", self.qualified
        self.member = self.owner != "" and not self.static
        self.ctor = self.member and self.name == self.owner.rsplit("::", 1)[-1]
        self.dtor = self.member and self.name.startswith("~")


def emit(sig, index):
    if sig.data:
        cls = by_value_class(sig.type)
        return (
            f"// {sig.text}\n"
            f"alignas({cls}) unsigned char mcb_data_{index}[sizeof({cls})] __asm__(\"_{sig.decorated}\");\n"
            f"const Construct<{cls}> mcb_init_{index}(mcb_data_{index});\n"
        )
    decl, args, after = [], [], []
    if sig.member:
        decl.append(f"{sig.owner}{' const' if sig.const else ''}* self")
    ret_class = by_value_class(sig.ret) if sig.ret else None
    if ret_class:
        decl.append(f"{ret_class}* result")
    for n, p in enumerate(sig.params):
        cls = by_value_class(p)
        if p.endswith("&"):
            decl.append(f"id<{p[:-1].strip()}>* a{n}")
            args.append(f"*a{n}")
        elif cls:
            decl.append(f"Raw<sizeof({cls})> a{n}")
            args.append(f"*reinterpret_cast<{cls}*>(a{n}.bytes)")
            after.append(f"Dropper<{cls}> d{n}{{reinterpret_cast<{cls}*>(a{n}.bytes)}};")
        else:
            decl.append(f"id<{p}> a{n}")
            args.append(f"a{n}")
    call_args = ", ".join(args)
    if sig.ctor:
        ret = f"{sig.owner}*"
        made = CONCRETE.get(sig.owner, sig.owner)
        body = f"new (self) {made}({call_args});\n    return self;"
    elif sig.dtor:
        ret = "void"
        body = f"self->{sig.owner}::{sig.name}();"
    else:
        if sig.member:
            call = f"self->{sig.owner}::{sig.name}({call_args})"
        elif sig.owner:
            call = f"{sig.owner}::{sig.name}({call_args})"
        else:
            call = f"{sig.name}({call_args})"
        if ret_class:
            ret = f"{ret_class}*"
            body = f"return new (result) {ret_class}({call});"
        elif sig.ret == "void":
            ret = "void"
            body = f"{call};"
        elif sig.ret.endswith("&"):
            ret = f"id<{sig.ret[:-1].strip()}>*"
            body = f"return &{call};"
        else:
            ret = f"id<{sig.ret}>"
            body = f"return {call};"
    convention = "__attribute__((thiscall))" if sig.member else "__attribute__((cdecl))"
    name = f"mcb_{index}"
    parameters = ", ".join(decl)
    drops = "".join(f"\n    {a}" for a in after)
    return (
        f"// {sig.text}\n"
        f"{ret} {convention} {name}({parameters}) __asm__(\"_{sig.decorated}\");\n"
        f"{ret} {name}({parameters})\n{{{drops}\n    {body}\n}}\n"
    )


def size_checks(path, version, signatures, headers):
    """The forwarded members work on the plug-in's objects as they lie: each
    class they touch has the size Microsoft's ABI gives the real one."""
    with open(path) as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    column = rows[0].index("api" + version)
    sizes = {row[0]: row[column] for row in rows[1:]}
    named = set()
    for sig in signatures:
        named.update(re.findall(r"\bM[A-Za-z]+\b", sig.text))
    return "".join(
        f'static_assert(sizeof({name}) == {sizes[name]}, "{name} has another size than in Microsoft\'s ABI");\n'
        for name in sorted(named)
        if name in sizes and f"{name}.h" in headers
    )


PRELUDE = """// Generated by host/abi_bridge/gen_msvc_bridge.py: do not edit.
#include "abi_bridge/bridge_support.h"

namespace {

"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--undname", required=True)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--readobj", required=True)
    parser.add_argument("--plugins", nargs="+", required=True, help="Microsoft-ABI plug-ins whose imports to serve")
    parser.add_argument("--headers", nargs="*", default=[])
    parser.add_argument("--sizes", help="class-sizes.tsv: sizeof on 32-bit Windows per version")
    parser.add_argument("--version", help="the API version, a column of --sizes")
    parser.add_argument("--output", required=True)
    options = parser.parse_args()
    names = set()
    for path in options.plugins:
        table = subprocess.run(
            [options.readobj, "--coff-imports", path], capture_output=True, text=True, check=True
        ).stdout
        dll = ""
        for line in table.splitlines():
            fields = line.split()
            if len(fields) == 2 and fields[0] == "Name:":
                dll = fields[1]
            elif len(fields) >= 2 and fields[0] == "Symbol:" and dll.lower() == options.dll.lower():
                if fields[1].startswith("?"):
                    names.add(fields[1])
    names = sorted(names)
    decoded = subprocess.run(
        [options.undname], input="\n".join(names) + "\n", capture_output=True, text=True, check=True
    ).stdout
    lines = [l for l in decoded.splitlines() if l.strip()]
    texts = [l for l in lines if not l.startswith("?")]
    if len(texts) != len(names):
        sys.exit(f"llvm-undname decoded {len(texts)} of {len(names)} names")
    out = PRELUDE.replace("namespace {\n\n", "")
    out = out.rstrip("\n") + "\n" + "".join(f"#include <maya/{h}>\n" for h in options.headers) + "\n"
    signatures = [Signature(name, text) for name, text in zip(names, texts)]
    if options.sizes:
        out += size_checks(options.sizes, options.version, signatures, options.headers) + "\n"
    for index, sig in enumerate(signatures):
        out += emit(sig, index) + "\n"
    with open(options.output, "w") as f:
        f.write(out)


if __name__ == "__main__":
    main()
