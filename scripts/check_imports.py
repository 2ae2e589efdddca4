#!/usr/bin/python3
"""Refuses a PE file whose import or delay-import directory names a DLL that
the allowlist does not hold.

usage: check_imports.py PE_FILE ALLOWLIST
ALLOWLIST holds one DLL file name a line, compared without regard to case;
blank lines and text after "#" are ignored. Exits 0 when every imported DLL
is allowed, 1 naming each one that is not, 2 when a file cannot be read.
"""
import sys

import pefile


def read_allowlist(path):
    with open(path, encoding="utf-8") as f:
        names = (line.split("#", 1)[0].strip() for line in f)
        return {n.lower() for n in names if n}


def imported_dlls(path):
    """Every DLL name of the import and delay-import directories, as written."""
    pe = pefile.PE(path, fast_load=True)
    try:
        pe.parse_data_directories(directories=[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]])
        entries = getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) + getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])
        # A name that is not ASCII is still a name Windows would look up: keep
        # its bytes visible rather than fail to decode it.
        return [e.dll.decode("ascii", "backslashreplace") for e in entries]
    finally:
        pe.close()


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    pe_path, allow_path = argv[1:]
    try:
        allowed = read_allowlist(allow_path)
        dlls = imported_dlls(pe_path)
    except (OSError, pefile.PEFormatError) as e:
        print(f"check_imports: {e}", file=sys.stderr)
        return 2
    refused = sorted({d for d in dlls if d.lower() not in allowed}, key=str.lower)
    if refused:
        print(f"check_imports: {pe_path} imports DLLs not in {allow_path}: {', '.join(refused)}\n"
              "  Windows would look for them in the program's own folder first; load them on first\n"
              "  use from the system folder instead.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
