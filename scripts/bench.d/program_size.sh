#!/usr/bin/env bash
# The installer's size, its sections and largest contributors (the Windows
# build in build/win32, or QIRA_WIN32_BUILD_DIR, when it has been built).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
win32=${QIRA_WIN32_BUILD_DIR:-$root/build/win32}
if [ ! -f "$win32/build.ninja" ]; then
  echo "program_size: no Windows build in $win32, skipped"
  exit 0
fi
cmake --build "$win32" -j2 --target QIRASetup >/dev/null
exec /usr/bin/python3 "$root/scripts/program_size.py" "$win32/app/QIRASetup.exe" "$win32/app/QIRASetup.map" \
  "$win32/skin/skin.zip"
