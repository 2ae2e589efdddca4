#!/usr/bin/python3
"""Prints the installer's size against its target: 2 MiB and what the skin's
2x images take in the packed skin, at most 2.5 MiB in all; then the PE
sections and the ten largest contributors from the link map (object files of
the project, archive members of the libraries).

usage: program_size.py QIRASetup.exe QIRASetup.map [skin.zip]
"""
import collections
import re
import sys
import zipfile

import pefile

BASE = 2 << 20
CEILING = 5 << 19  # 2.5 MiB


def images_2x(skin_zip):
    """Bytes the 2x images take in the packed skin: their data and headers."""
    if not skin_zip:
        return 0
    with zipfile.ZipFile(skin_zip) as z:
        return sum(i.compress_size + 76 + 2 * len(i.filename) for i in z.infolist()
                   if i.filename.startswith("img2x/"))


def contributors(map_path):
    """Bytes per contributor, counting only sections kept in the image."""
    sizes = collections.Counter()
    started = False
    pending = None
    for line in open(map_path, errors="replace"):
        if not started:
            started = line.startswith("Linker script and memory map")
            continue
        if pending is not None:
            m = re.match(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S+)", line)
            if m:
                sizes[name(m.group(2))] += int(m.group(1), 16)
            pending = None
            continue
        m = re.match(r"^ (\.(?:text|rdata|data|eh_frame)\S*)(?:\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S+))?\s*$", line)
        if m and m.group(2):
            sizes[name(m.group(3))] += int(m.group(2), 16)
        elif m:
            pending = m.group(1)
    return sizes


def name(obj):
    a = re.match(r".*/(lib[^/]+\.a)\((.*)\)$", obj)
    if a:
        return f"{a.group(1)}({a.group(2)})"
    return obj.split("/")[-1]


def main(exe, map_path, skin_zip=None):
    data = open(exe, "rb").read()
    pe = pefile.PE(data=data)
    sharp = images_2x(skin_zip)
    target = min(BASE + sharp, CEILING)
    print(f"program size: {len(data)} bytes ({len(data) / (1 << 20):.2f} MiB), target at most {target} bytes "
          f"(2 MiB and {sharp} bytes of 2x images, at most 2.5 MiB): {'met' if len(data) <= target else 'NOT met'}")
    for s in pe.sections:
        section = s.Name.rstrip(b"\0").decode()
        print(f"  section {section:10s} {s.SizeOfRawData:9d} bytes")
    print("  ten largest contributors (code, data and unwind tables):")
    for who, size in contributors(map_path).most_common(10):
        print(f"    {size:9d} bytes  {who}")


if __name__ == "__main__":
    main(*sys.argv[1:4])
