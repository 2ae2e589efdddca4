#!/usr/bin/env bash
# Download path benchmarks: the whole path of one 1 GiB package file from nginx
# on loopback against curl -o + md5sum and curl -o alone, with peak memory
# (Linux release build, argument 1); the same path of 256 MiB in the Windows
# build under Wine, as information; the close latency under Wine (download_test.py).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap '"$root/scripts/nginx-serve.sh" stop "$work/nginx" >/dev/null 2>&1; rm -rf "$work"' EXIT
mkdir -p "$work/root" "$work/out"
head -c $((1 << 30)) /dev/urandom > "$work/root/big.bin"
head -c $((256 << 20)) "$work/root/big.bin" > "$work/root/mid.bin"
"$root/scripts/nginx-serve.sh" start "$work/root" 18285 18645 "$work/nginx"
md5() { md5sum "$1" | cut -d' ' -f1; }
"$1/bench/delivery_bench" http://127.0.0.1:18285/big.bin $((1 << 30)) "$(md5 "$work/root/big.bin")" "$work/out"

win32=${QIRA_WIN32_BUILD_DIR:-$root/build/win32}
if [ -f "$win32/build.ninja" ]; then
  cmake --build "$win32" -j2 --target delivery_bench QIRASetup >/dev/null
  linux=$("$1/bench/delivery_bench" http://127.0.0.1:18285/mid.bin $((256 << 20)) "$(md5 "$work/root/mid.bin")" "$work/out" --ours-only)
  echo "$linux (linux, 256 MiB)"
  wine_out=$("$root/scripts/wine-run.sh" "$win32/bench/delivery_bench.exe" http://127.0.0.1:18285/mid.bin \
    $((256 << 20)) "$(md5 "$work/root/mid.bin")" 'Z:'"$work/out" --ours-only 2>/dev/null | tr -d '\r')
  echo "$wine_out (windows build under wine, 256 MiB)"
  port=$(sed -n "s/^QIRA_DEV_PORT:[A-Z]*=//p" "$win32/CMakeCache.txt")
  if [ -n "${DISPLAY:-}" ] && [ -x "$root/build/linux/tools/devserver/qira-devserver" ]; then
    QIRA_DEV_PORT=${port:-18080} python3 "$root/tests/wine/download_test.py" "$win32/app/QIRASetup.exe" \
      "$root/build/linux/tools/devserver/qira-devserver" "$root/build/linux/tools/layoutdump/qira_layoutdump" \
      "$win32/skin/skin.zip" "$work/shots" --latency-only | grep -E '^close latency|^FAIL' || true
  else
    echo "close latency: needs DISPLAY and the Linux build's dev server, skipped"
  fi
else
  echo "delivery under wine: no Windows build in $win32, skipped"
fi
