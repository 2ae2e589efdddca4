#!/usr/bin/env bash
# Builds a static giflib for the Windows build (mingw-w64) from Debian's giflib
# source package, with Debian's patches, into build/deps/giflib-win32. Only the
# reading half is built: the installer decodes its animated GIFs with it. Does
# nothing when the same recipe was already built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$root/build/deps
prefix=$deps/giflib-win32
host=i686-w64-mingw32
cflags="-Os -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables -fno-unwind-tables"
sources="dgif_lib.c gifalloc.c gif_err.c gif_hash.c openbsd-reallocarray.c"
recipe="$cflags $sources"
if [ -f "$prefix/lib/libgif.a" ] && [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$recipe" ]; then
  exit 0
fi

src=$deps/giflib-src
rm -rf "$src" "$prefix"
mkdir -p "$src" "$prefix/lib" "$prefix/include"
cd "$src"
apt-get source -qq --download-only giflib >/dev/null 2>&1 || apt-get source --download-only giflib
dsc=$(ls giflib_*.dsc | head -n1)
dpkg-source -x "$dsc" tree >/dev/null 2>&1
cd tree
for file in $sources; do
  $host-gcc-posix $cflags -c "$file" -o "${file%.c}.o"
done
$host-ar rcs "$prefix/lib/libgif.a" ./*.o
cp gif_lib.h "$prefix/include/"
printf %s "$recipe" > "$prefix/.complete"
rm -rf "$src"
