#!/usr/bin/env bash
# Start-up time and memory of the game window under Xvfb with software GL, beside an empty SDL
# window with the same renderer:
#   tools/desktop-measure/measure.sh [GAME_BINARY] [RUNS]
# Prints, for each run, the time from the process start to the first drawn frame (the game's
# own QP_REPORT_STARTUP line) and the resident memory after 5 s in the start menu; then the
# empty window's resident memory. Needs xvfb; the game's settings and data go to a fresh
# temporary folder each run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/app/quietpaws}"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
display=":$((RANDOM % 400 + 100))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1

rss() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }

for i in $(seq "$runs"); do
  XDG_CONFIG_HOME="$work/config$i" QP_REPORT_STARTUP=1 "$game" --data-dir "$work/data$i" 2>"$work/err$i" &
  pid=$!
  sleep 5
  kb=$(rss "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  ms=$(grep -o 'first frame drawn [0-9.]* ms' "$work/err$i" | grep -o '[0-9.]*' || echo "?")
  echo "run $i: first frame $ms ms, resident $((kb / 1024)) MB"
done

g++ -O2 -o "$work/empty_window" "$here/empty_window.cpp" $(sdl2-config --cflags --libs)
"$work/empty_window" &
pid=$!
sleep 5
kb=$(rss "$pid")
kill "$pid"; wait "$pid" 2>/dev/null || true
echo "empty SDL window: resident $((kb / 1024)) MB"
