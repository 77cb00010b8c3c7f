#!/usr/bin/env python3
"""Checks that a built plug-in is what the host's plug-in manager can load.

check_plugin_pe.py PLUGIN.mll --api-version 700 [--host-dll OpenMaya.dll ...]
                   [--exports-dir DIR] [--system-imports FILE]

The plug-in must be a 32-bit (PE32, i386) Windows DLL whose export directory
names it by its own file name and exports exactly initializePlugin,
uninitializePlugin and MApiVersion, undecorated; the two entry points must
lie in code and MApiVersion must be a four-byte character array in data
holding the build's API version. Its imports may only be the host's
libraries and DLLs that every Windows system has: a plug-in that needs the
compiler's runtime DLLs cannot be loaded from a folder of its own.

With --exports-dir, every name imported from a host library must be one
that the real library of that name exports (DIR/OpenMaya.exports, ...: one
decorated name a line), and none may be imported by ordinal. With
--system-imports, every function imported from any other DLL must be listed
in FILE ("dll function" a line, '#' comments): the functions the oldest
system the plug-in is made for has.

Reads the file itself (no objdump), so every fault is named precisely.
Exits 0 when all checks pass, 1 with one line per failed check otherwise.
"""

import argparse
import struct
import sys

IMAGE_FILE_MACHINE_I386 = 0x014C
IMAGE_FILE_DLL = 0x2000
PE32_MAGIC = 0x010B
SCN_MEM_EXECUTE = 0x20000000

EXPECTED_EXPORTS = {"initializePlugin", "uninitializePlugin", "MApiVersion"}
CODE_EXPORTS = ("initializePlugin", "uninitializePlugin")

# DLLs of the Windows system itself, which any plug-in may import.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "advapi32.dll", "msvcrt.dll", "ucrtbase.dll",
    "shell32.dll", "ole32.dll", "ws2_32.dll", "ntdll.dll", "gdi32.dll",
}


class PeError(Exception):
    """The file is not a PE image this checker can read."""


class PeImage:
    def __init__(self, data):
        self.data = data
        if len(data) < 0x40 or data[:2] != b"MZ":
            raise PeError("not a PE image (no MZ header)")
        (pe_offset,) = self._unpack("<I", 0x3C)
        if self._bytes(pe_offset, 4) != b"PE\0\0":
            raise PeError("not a PE image (no PE signature)")
        coff = pe_offset + 4
        (self.machine, section_count, _, _, _, optional_size,
         self.characteristics) = self._unpack("<HHIIIHH", coff)
        optional = coff + 20
        (self.magic,) = self._unpack("<H", optional)
        if self.magic != PE32_MAGIC:
            raise PeError("optional header magic 0x%04x is not PE32 (0x010b)" % self.magic)
        (directory_count,) = self._unpack("<I", optional + 92)
        self.directories = [
            self._unpack("<II", optional + 96 + 8 * i) for i in range(min(directory_count, 16))
        ]
        self.sections = []
        table = optional + optional_size
        for i in range(section_count):
            entry = table + 40 * i
            name = self._bytes(entry, 8).rstrip(b"\0").decode("ascii", "replace")
            virtual_size, rva, raw_size, raw_offset = self._unpack("<IIII", entry + 8)
            (flags,) = self._unpack("<I", entry + 36)
            self.sections.append((name, rva, max(virtual_size, raw_size), raw_size, raw_offset, flags))

    def _bytes(self, offset, size):
        if offset < 0 or offset + size > len(self.data):
            raise PeError("truncated: %d bytes at offset %d lie beyond the file" % (size, offset))
        return self.data[offset:offset + size]

    def _unpack(self, fmt, offset):
        return struct.unpack(fmt, self._bytes(offset, struct.calcsize(fmt)))

    def section_of(self, rva):
        for section in self.sections:
            if section[1] <= rva < section[1] + section[2]:
                return section
        return None

    def read(self, rva, size):
        section = self.section_of(rva)
        if section is None:
            raise PeError("RVA 0x%x lies in no section" % rva)
        _, start, _, raw_size, raw_offset, _ = section
        if rva - start + size > raw_size:
            raise PeError("RVA 0x%x (+%d) lies beyond the section's file data" % (rva, size))
        return self._bytes(raw_offset + rva - start, size)

    def read_string(self, rva, limit=512):
        section = self.section_of(rva)
        if section is None:
            raise PeError("string RVA 0x%x lies in no section" % rva)
        available = min(limit, section[1] + section[3] - rva)
        raw = self.read(rva, available)
        end = raw.find(b"\0")
        if end < 0:
            raise PeError("string at RVA 0x%x is not terminated" % rva)
        return raw[:end].decode("ascii", "replace")

    def exports(self):
        """(dll name, {export name: rva}) from the export directory."""
        rva, size = self.directories[0] if self.directories else (0, 0)
        if rva == 0 or size == 0:
            return None, {}
        (_, _, _, _, name_rva, _, function_count, name_count, functions_rva,
         names_rva, ordinals_rva) = struct.unpack("<IIHHIIIIIII", self.read(rva, 40))
        functions = struct.unpack("<%dI" % function_count, self.read(functions_rva, 4 * function_count))
        names = struct.unpack("<%dI" % name_count, self.read(names_rva, 4 * name_count))
        ordinals = struct.unpack("<%dH" % name_count, self.read(ordinals_rva, 2 * name_count))
        result = {}
        for name, ordinal in zip(names, ordinals):
            if ordinal >= function_count:
                raise PeError("export ordinal %d is out of range" % ordinal)
            result[self.read_string(name)] = functions[ordinal]
        return self.read_string(name_rva), result

    def imports(self):
        """[(dll name, [function names; "#N" for an ordinal])] of the import directory."""
        rva, size = self.directories[1] if len(self.directories) > 1 else (0, 0)
        result = []
        if rva == 0 or size == 0:
            return result
        entry = rva
        while True:
            lookup, _, _, name_rva, thunks = struct.unpack("<IIIII", self.read(entry, 20))
            if lookup == 0 and name_rva == 0 and thunks == 0:
                return result
            functions = []
            table = lookup or thunks
            while True:
                (thunk,) = struct.unpack("<I", self.read(table, 4))
                if thunk == 0:
                    break
                if thunk & 0x80000000:
                    functions.append("#%d" % (thunk & 0xFFFF))
                else:
                    functions.append(self.read_string(thunk + 2))
                table += 4
            result.append((self.read_string(name_rva), functions))
            entry += 20


def read_list(path):
    """The non-empty lines of a file, '#' comments taken off."""
    with open(path, encoding="utf-8") as f:
        lines = (line.split("#", 1)[0].strip() for line in f)
        return [line for line in lines if line]


def check(path, api_version, host_dlls, exports_dir=None, system_imports=None):
    """Returns the list of failed checks (empty when the plug-in is fine)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        return ["cannot read %s: %s" % (path, e.strerror)]
    failures = []
    try:
        image = PeImage(data)
        if image.machine != IMAGE_FILE_MACHINE_I386:
            failures.append("machine is 0x%04x, not i386 (0x014c)" % image.machine)
        if not image.characteristics & IMAGE_FILE_DLL:
            failures.append("the DLL characteristic is not set: this is a program, not a library")

        file_name = path.replace("\\", "/").rsplit("/", 1)[-1]
        dll_name, exports = image.exports()
        if dll_name is None:
            return failures + ["there is no export directory"]
        if dll_name != file_name:
            failures.append("the export directory names it '%s', not '%s'" % (dll_name, file_name))

        missing = sorted(EXPECTED_EXPORTS - exports.keys())
        extra = sorted(exports.keys() - EXPECTED_EXPORTS)
        if missing:
            failures.append("missing exports: %s" % ", ".join(missing))
        if extra:
            failures.append("unexpected exports (decorated or not meant to be exported): %s" % ", ".join(extra))

        for name in CODE_EXPORTS:
            if name in exports:
                section = image.section_of(exports[name])
                if section is None or not section[5] & SCN_MEM_EXECUTE:
                    failures.append("%s does not point into code" % name)
        if "MApiVersion" in exports:
            rva = exports["MApiVersion"]
            section = image.section_of(rva)
            if section is None or section[5] & SCN_MEM_EXECUTE:
                failures.append("MApiVersion does not point into data")
            else:
                value = image.read(rva, 4)
                if value != api_version.encode("ascii") + b"\0":
                    failures.append("MApiVersion holds %r, not %r (three digits and a NUL)"
                                    % (value, api_version.encode("ascii") + b"\0"))

        host = {name.lower(): name for name in host_dlls}
        system = SYSTEM_DLLS
        system_functions = None
        if system_imports is not None:
            system_functions = {tuple(line.lower().split(None, 1)) for line in system_imports}
            system = {dll for dll, _ in system_functions}
        imports = image.imports()
        foreign = [dll for dll, _ in imports
                   if dll.lower() not in host and dll.lower() not in system
                   and not (system_imports is None and dll.lower().startswith("api-ms-win-"))]
        if foreign:
            failures.append("imports DLLs that are neither the host's nor the system's: %s" % ", ".join(foreign))
        for dll, functions in imports:
            if dll.lower() in host and exports_dir is not None:
                library = host[dll.lower()].rsplit(".", 1)[0]
                known = set(read_list("%s/%s.exports" % (exports_dir, library)))
                unknown = [name for name in functions if name not in known]
                if unknown:
                    failures.append("imports from %s names the real %s of API %s does not export: %s"
                                    % (dll, dll, api_version, ", ".join(unknown)))
            elif dll.lower() in system and system_functions is not None:
                lacking = [name for name in functions if (dll.lower(), name.lower()) not in system_functions]
                if lacking:
                    failures.append("imports functions the oldest supported Windows lacks: %s"
                                    % ", ".join("%s!%s" % (dll, name) for name in lacking))
    except PeError as e:
        failures.append(str(e))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("plugin")
    parser.add_argument("--api-version", required=True, help="the build's API version, e.g. 700")
    parser.add_argument("--host-dll", action="append", default=[],
                        help="file name of a host library the plug-in may import (repeatable)")
    parser.add_argument("--exports-dir", help="folder of the real libraries' export lists (NAME.exports)")
    parser.add_argument("--system-imports", help="file of the system functions that may be imported")
    args = parser.parse_args()
    system_imports = read_list(args.system_imports) if args.system_imports else None
    failures = check(args.plugin, args.api_version, args.host_dll, args.exports_dir, system_imports)
    for failure in failures:
        print("%s: %s" % (args.plugin, failure))
    if failures:
        return 1
    print("%s: PE32 i386 DLL exporting initializePlugin, uninitializePlugin, MApiVersion \"%s\""
          % (args.plugin, args.api_version))
    return 0


if __name__ == "__main__":
    sys.exit(main())
