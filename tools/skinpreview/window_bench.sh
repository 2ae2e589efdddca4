#!/usr/bin/env bash
# Figures of the installer window on the real Windows host under Wine: full
# and partial repaints, the CPU the check page's animations (the fading
# introduction pictures and the check bar) cost while the window is up, both
# at 96 DPI and at 192 DPI (the prefix's LogPixels, put back after), and the
# start-up to the visible window against Wine's notepad (at 96 DPI).
# usage: window_bench.sh qira_skinpreview.exe [SECONDS [QIRASetup.exe]]
# The start-up is the installer's own when it is given (no service answers
# it here: the window opens and its check fails), the preview's otherwise.
set -uo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 2560x1600x24" "$0" "$@"
fi
preview=$1 seconds=${2:-30} installer=${3:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/wine-env.sh"
"$root/scripts/wine-prefix.sh"
wine cmd /c exit </dev/null >/dev/null 2>&1
wnd='Xml\inst\wnd.xml'

screen_dpi() {  # DPI: the prefix's screen at DPI (96: no value, the default)
  if [ "$1" = 96 ]; then
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
  else
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  fi
}
trap 'screen_dpi 96' EXIT
repaint_bench() {  # prints the figures, sets full_mean
  local out
  out=$(wine "$preview" "$wnd" --bench 50 </dev/null 2>/dev/null | tr -d '\r' | grep -Ev '^(window|control|ready)')
  echo "$out"
  full_mean=$(echo "$out" | sed -n 's/^full repaint (invalidate.*: mean \([0-9.]*\) ms.*/\1/p')
}
repaint_bench
full96=$full_mean
screen_dpi 192
echo "at 192 DPI (four times the pixels):"
figures=$(mktemp)
repaint_bench >"$figures"
sed 's/^/  /' "$figures"
rm -f "$figures"
full192=$full_mean
screen_dpi 96
awk -v a="$full96" -v b="$full192" \
  'BEGIN { if (a > 0) printf "full repaint at 192 DPI / at 96 DPI: %.2f (target: at most 2.5)\n", b / a }'

# The CPU of the Windows process as it sees it (GetProcessTimes) and as Linux
# sees the Wine process (/proc), over the same run; then the same page with
# every frame pushed through the window itself (no patch over small changes),
# the reference measured in the same run.
# The mouse rests away from the window: under it, changes go to the window
# rather than through the patch (a click on the patch could be lost).
xdotool mousemove 0 0 >/dev/null 2>&1 || true
cpu_run() {  # LABEL [EXTRA ARGS...]: prints the figures, sets cpu_percent
  local label=$1; shift
  local out pid t0 t1 s0 s1
  out=$(mktemp)
  wine "$preview" "$wnd" start:seq_introduce_check --cpu $((seconds * 1000)) "$@" </dev/null >"$out" 2>/dev/null &
  pid=$!
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0; }
  for _ in $(seq 200); do grep -q '^ready' "$out" && break; sleep 0.1; done
  t0=$(ticks) s0=$(date +%s%N)
  sleep $((seconds - 1))
  t1=$(ticks) s1=$(date +%s%N)
  wait "$pid"
  tr -d '\r' <"$out" | grep '^cpu' | sed "s/^/$label: /"
  cpu_percent=$(tr -d '\r' <"$out" | sed -n 's/^cpu .*wall: \([0-9.]*\)% .*/\1/p')
  rm -f "$out"
  awk -v t=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v ns=$((s1 - s0)) \
    'BEGIN { ms = t * 1000 / hz; wall = ns / 1e6; printf "  the Wine process from /proc: %.0f ms CPU over %.0f ms: %.1f%% of one core\n", ms, wall, 100 * ms / wall }'
}
cpu_run "check page animations"
ours_cpu=$cpu_percent
cpu_run "reference, every frame through the window (--no-patch)" --no-patch
awk -v o="$ours_cpu" -v r="$cpu_percent" \
  'BEGIN { if (r > 0) printf "  check page / reference: %.2f\n", o / r }'
screen_dpi 192
cpu_run "check page animations at 192 DPI (target: at most 3% of a core)"
screen_dpi 96

# Start-up to the visible window, against Wine's own notepad in the same run:
# from the launch until the window is mapped and visible (xdotool), the
# median of fifteen starts each (with seven the ratio moved by a fifth
# between runs of the same build).
visible_ms() {  # NAME COMMAND...: milliseconds until a visible window NAME
  local name=$1; shift
  local s0 pid ms=-1
  s0=$(date +%s%N)
  "$@" </dev/null >/dev/null 2>&1 &
  pid=$!
  # Polled every 10 ms for up to 20 s: a window that never shows must not
  # hold the benchmark (xdotool's --sync would wait for good).
  for _ in $(seq 2000); do
    if xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; then
      ms=$(( ($(date +%s%N) - s0) / 1000000 ))
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  # Measured: the program is ended with its process (a closed X window does
  # not end a Wine program, nor does a TERM always).
  pkill -KILL -P "$pid" 2>/dev/null
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$ms"
}
# Median of the runs that showed a window (-1: none within 20 s).
median() { tr ' ' '\n' | awk '$1 >= 0' | sort -n | awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : -1) }'; }
# Both start against a running Wine server: a cold one (it leaves 3 s after its
# last program) costs whichever program starts it about 0.3 s, more than the
# programs differ. Each start also launches Wine's desktop process
# (explorer.exe), for both alike.
wineserver -p10 2>/dev/null || true
wine cmd /c exit </dev/null >/dev/null 2>&1
if [ -n "$installer" ]; then
  ours_name='^QIRA 助手安装程序$' ours_cmd=(wine "$installer" /lang=zh-CN)
else
  ours_name='^QIRA skin preview$' ours_cmd=(wine "$preview" "$wnd" --hold 1500)
fi
ours="" theirs=""
for _ in $(seq 15); do
  ours="$ours $(visible_ms "$ours_name" timeout -s KILL 30 "${ours_cmd[@]}")"
  theirs="$theirs $(visible_ms 'Notepad$' timeout -s KILL 30 wine notepad)"
done
o=$(echo $ours | median) n=$(echo $theirs | median)
echo "start-up to the visible installer window: median $o ms (runs:$ours); Wine's notepad: median $n ms (runs:$theirs)"
awk -v o="$o" -v n="$n" 'BEGIN { printf "  installer / notepad: %.2f (target: at most 1)\n", (n > 0 ? o / n : 0) }'
