#!/usr/bin/env bash
# Regenerates app/res/app.ico (committed, so builds need no image tools): the
# 256, 48, 32 and 16 pixel images, each stored as a PNG, which Windows Vista
# and later read at every size; a 48-pixel image takes 1.5 KB so instead of
# the 9.6 KB of a bitmap with its mask.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 256x256 xc:none -fill '#2F6BFF' -draw 'roundrectangle 8,8 247,247 56,56' \
  -fill white -font DejaVu-Sans-Bold -pointsize 170 -gravity center -annotate +0+6 'Q' \
  -depth 8 "PNG32:$work/256.png"
for size in 48 32 16; do
  convert "$work/256.png" -filter Lanczos -resize ${size}x${size} -depth 8 "PNG32:$work/$size.png"
done
for size in 256 48 32 16; do
  zopflipng -y -m "$work/$size.png" "$work/$size.z.png" >/dev/null
done
/usr/bin/python3 - "$work" app/res/app.ico <<'PY'
import struct, sys
work, out = sys.argv[1], sys.argv[2]
sizes = [256, 48, 32, 16]
images = [open(f"{work}/{s}.z.png", "rb").read() for s in sizes]
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries = b""
for s, data in zip(sizes, images):
    entries += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
with open(out, "wb") as f:
    f.write(header + entries + b"".join(images))
PY
