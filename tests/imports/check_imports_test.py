#!/usr/bin/python3
"""The import-table check on real executables: a program importing version.dll,
in its import or its delay-import directory, is refused with the DLL and the
allowlist named; a kernel32-only program and QIRASetup.exe pass; a name is
matched whatever its case.

usage: check_imports_test.py CHECKER ALLOWLIST QIRASETUP VERSION_EXE DELAYED_VERSION_EXE KERNEL32_EXE
"""
import os
import subprocess
import sys
import tempfile

CHECKER, ALLOWLIST, SETUP, VERSION_EXE, DELAYED_EXE, KERNEL32_EXE = sys.argv[1:7]
results = []


def check(name, ok, detail=""):
    results.append(ok)
    print(("ok   " if ok else "FAIL ") + name + ("" if ok or not detail else f"  ({detail})"), flush=True)


def run(exe, allowlist=ALLOWLIST):
    r = subprocess.run(["/usr/bin/python3", CHECKER, exe, allowlist], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


code, out = run(VERSION_EXE)
check("version.dll import: refused with exit code 1", code == 1, (code, out))
check("version.dll import: the message names VERSION.dll and the allowlist",
      "version.dll" in out.lower() and ALLOWLIST in out, out)
check("version.dll import: the allowed DLLs are not named",
      "kernel32" not in out.lower() and "msvcrt" not in out.lower(), out)

code, out = run(DELAYED_EXE)
check("version.dll delay-loaded: refused, naming VERSION.dll", code == 1 and "VERSION.dll" in out, (code, out))

code, out = run(KERNEL32_EXE)
check("kernel32-only program passes", code == 0 and not out, (code, out))

code, out = run(SETUP)
check("QIRASetup.exe passes", code == 0 and not out, (code, out))

with tempfile.TemporaryDirectory() as tmp:
    # The names in the program are upper case, this list's in mixed case; a
    # comment may follow a name, and a commented-out name allows nothing.
    mixed = os.path.join(tmp, "mixed.txt")
    with open(mixed, "w") as f:
        f.write("# header\n\n  Kernel32.DLL   # the kernel\nMSVCRT.dll\n# version.dll\n")
    code, out = run(VERSION_EXE, mixed)
    check("a mixed-case list allows KERNEL32.dll and msvcrt.dll, not a commented-out name",
          code == 1 and "VERSION.dll" in out and "KERNEL32" not in out and "msvcrt.dll:" not in out, (code, out))
    with open(mixed, "a") as f:
        f.write("Version.Dll\n")
    code, out = run(VERSION_EXE, mixed)
    check("the same list with version.dll added passes", code == 0, (code, out))
    code, out = run(os.path.join(tmp, "missing.exe"))
    check("a missing file is an error of its own, not a pass", code == 2, (code, out))

failed = results.count(False)
print(f"{len(results) - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
