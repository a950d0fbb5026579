#!/usr/bin/env python3
"""Checks that Windows programs and libraries import system DLLs only, so that they run from any folder.

    check_imports.py OBJDUMP FILE.exe|FILE.dll ...

A DLL of the toolchain's runtime (libstdc++, libgcc, libwinpthread) in the imports means the static link did not
take. Prints each file's imports; exits 1 when any of them is not a system DLL.
"""
import re
import subprocess
import sys

SYSTEM = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
    "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll", "ucrtbase.dll",
    "user32.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
}


def imports(objdump, path):
    output = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    return re.findall(r"DLL Name: (\S+)", output)


def main():
    objdump, files = sys.argv[1], [f for f in sys.argv[2:] if f]
    failed = False
    for path in files:
        names = imports(objdump, path)
        foreign = [n for n in names if n.lower() not in SYSTEM and not n.lower().startswith("api-ms-win-")]
        print(f"{path}: {' '.join(names)}")
        if foreign:
            print(f"  not a system DLL: {' '.join(foreign)}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
