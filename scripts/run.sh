#!/usr/bin/env bash
# Builds the Windows program and runs it under Wine against the local
# development services. With no display, runs it under a private Xvfb, saves a
# screenshot once the window has settled, prints its path and closes it.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
logs=$root/build/run
mkdir -p "$logs"
die() { echo "run.sh: $*" >&2; exit 1; }

bash scripts/setup.sh || die "set-up failed"
bash scripts/build-curl-win32.sh || die "libcurl for mingw failed to build"
bash scripts/build-giflib-win32.sh || die "giflib for mingw failed to build"
bash scripts/wine-prefix.sh || die "Wine prefix failed"
cmake --preset win32 >"$logs/configure-win32.log" 2>&1 || die "configure failed: $logs/configure-win32.log"
cmake --build --preset win32 -j2 --target QIRASetup qira_sample_catalog >"$logs/build-win32.log" 2>&1 \
  || die "build failed: $logs/build-win32.log"
cmake --preset linux >"$logs/configure-linux.log" 2>&1 || die "configure failed: $logs/configure-linux.log"
cmake --build --preset linux -j2 --target qira-devserver >"$logs/build-linux.log" 2>&1 \
  || die "build failed: $logs/build-linux.log"

# The development services on loopback, on the port the Windows build's hosts
# name, with the catalogue that holds the sample package built above.
port=$(sed -n 's/^QIRA_DEV_PORT:STRING=//p' build/win32/CMakeCache.txt)
port=${port:-18080}
build/linux/tools/devserver/qira-devserver --port "$port" --catalog build/win32/catalog >"$logs/devserver.log" 2>&1 &
server=$!
xvfb=""
cleanup() {
  kill "$server" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do  # up to 10 s for the server to answer
  curl -sf -o /dev/null "http://127.0.0.1:$port/api/int_qira_requires" && break
  kill -0 "$server" 2>/dev/null || die "the development server did not start (port $port taken?): $logs/devserver.log"
  sleep 0.2
done

# The installer runs from its own folder, with a log folder beside it.
app=$logs/app
mkdir -p "$app/log"
cp build/win32/app/QIRASetup.exe "$app/QIRASetup.exe"
. scripts/wine-env.sh

if [ -n "${DISPLAY:-}" ]; then
  wine "$app/QIRASetup.exe"
  echo "log: $app/log/QIRASetup.exe.log"
  exit 0
fi

export DISPLAY=:$((80 + RANDOM % 9))
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
# A compositing manager, so the layered window's shadow blends as on a desktop.
command -v xcompmgr >/dev/null && { xcompmgr >/dev/null 2>&1 & }
wine "$app/QIRASetup.exe" &
installer=$!
# The window's title in each of the installer's languages (it speaks the
# prefix's: English on a machine with only the C locale).
title='^QIRA (助手安装程序|助手安裝程式|Assistant Setup)$'
window=""
for _ in $(seq 100); do  # up to 20 s for the window to appear
  window=$(xdotool search --name "$title" 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  kill -0 "$installer" 2>/dev/null || break
  sleep 0.2
done
[ -n "$window" ] && sleep 3  # let the first page and its animations settle
shot=$logs/screenshot.png
import -window root "$shot" 2>/dev/null || die "screenshot failed"
if [ -z "$window" ]; then
  if kill -0 "$installer" 2>/dev/null; then
    echo "the installer showed no window in 20 s"
  else
    wait "$installer"; rc=$?
    echo "the installer exited with code $rc before showing a window"
  fi
fi
echo "screenshot: $shot"
echo "log: $app/log/QIRASetup.exe.log"
wineserver -k 2>/dev/null
exit 0
