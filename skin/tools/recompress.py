#!/usr/bin/python3
"""Recompresses the skin's PNG images losslessly with zopflipng (Debian's
zopfli package), keeping a result only when it decodes to exactly the same
pixels, transparent ones included, and is smaller.

usage: recompress.py [PNG ...]   (default: every PNG under skin/img)
"""
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
IMG = os.path.normpath(os.path.join(HERE, '..', 'img'))


def pixels(path):
    with Image.open(path) as img:
        return img.mode, img.size, img.convert('RGBA').tobytes()


def recompress(path):
    """Returns the bytes saved (0 when the file is kept as it was)."""
    if not shutil.which('zopflipng'):
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'out.png')
        # Without --lossy_transparent and --lossy_8bit zopflipng keeps every
        # pixel; the comparison below makes sure of it.
        subprocess.run(['zopflipng', '-y', path, out], check=True, capture_output=True)
        before, after = os.path.getsize(path), os.path.getsize(out)
        if after >= before or pixels(out)[1:] != pixels(path)[1:]:
            return 0
        shutil.copyfile(out, path)
        return before - after


def main(paths):
    if not paths:
        paths = sorted(os.path.join(d, f) for d, _, fs in os.walk(IMG) for f in fs if f.endswith('.png'))
    total = 0
    for path in paths:
        saved = recompress(path)
        total += saved
        if saved:
            print(f'{os.path.relpath(path, IMG):40s} -{saved} bytes')
    print(f'saved {total} bytes')


if __name__ == '__main__':
    main(sys.argv[1:])
