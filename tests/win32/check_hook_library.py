#!/usr/bin/env python3
"""Checks what the hook library brings into the processes that its hook is loaded into.

    check_hook_library.py OBJDUMP Velmora.dll

Its imports come from kernel32 and user32 only (so no C runtime came with it), it exports exactly VELMORA_ADD
and VELMORA_DEL by those names, and none of its sections is shared between processes. Prints the figures;
exits 1 when any check fails.
"""
import os
import re
import subprocess
import sys

IMPORTS = {"kernel32.dll", "user32.dll"}
EXPORTS = {"VELMORA_ADD", "VELMORA_DEL"}


def exported_names(headers):
    """The names of the export table: "[   n] NAME" lines after its "[Ordinal/Name Pointer] Table" heading."""
    _, found, rest = headers.partition("[Ordinal/Name Pointer] Table")
    if not found:
        return []
    return re.findall(r"^\s*\[\s*\d+\]\s+(\S+)\s*$", rest.split("\n\n", 1)[0], re.M)


def shared_sections(listing):
    """Sections whose flags (the line after each section's line in objdump -h) mark them shared."""
    lines = listing.splitlines()
    return [line.split()[1] for line, flags in zip(lines, lines[1:])
            if re.match(r"\s+\d+\s+\S", line) and "SHARED" in flags]


def main():
    objdump, path = sys.argv[1], sys.argv[2]
    headers = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    listing = subprocess.run([objdump, "-h", path], check=True, capture_output=True, text=True).stdout
    imports = re.findall(r"DLL Name: (\S+)", headers)
    functions = re.findall(r"^\s+[0-9a-f]+\s+\d+\s+(\w+)$", headers, re.M)
    exports = exported_names(headers)
    shared = shared_sections(listing)

    print(f"{path}: {os.path.getsize(path)} bytes")
    print(f"  imports: {' '.join(imports)} ({' '.join(functions)})")
    print(f"  exports: {' '.join(exports)}")
    problems = []
    if not imports or {name.lower() for name in imports} - IMPORTS:
        problems.append(f"imports other than {' and '.join(sorted(IMPORTS))}")
    if sorted(exports) != sorted(EXPORTS):
        problems.append(f"exports are not exactly {' and '.join(sorted(EXPORTS))}")
    if shared:
        problems.append(f"shared sections: {' '.join(shared)}")
    for problem in problems:
        print(f"  {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
