#!/usr/bin/env bash
# Start-up time and memory of the game window under Xvfb with software GL, beside an empty SDL
# window with the same renderer:
#   tools/desktop-measure/measure.sh [GAME_BINARY] [RUNS]
# For each run: the time from the process start to the first drawn frame (the game's own
# QP_REPORT_STARTUP line), the resident memory in the start menu after the splash, and after 25 s of
# play: the mouse accepts the privacy toggle, presses new game (the login) and again, then level 1, and the keys walk
# the cat right and left. Then the empty window's resident memory. Needs xvfb and xdotool; each
# run gets fresh settings and data folders. The clicks are placed for the 1280x720 window a fresh start opens.
# The game chooses its renderer as it would for a player (RendererChoice.h), or as RENDERER=gpu
# or RENDERER=software asks; the empty window gets the one the game's start-up report names.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/app/quietpaws}"
runs="${2:-3}"
work="$(mktemp -d)"
display=":$((RANDOM % 400 + 100))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
export DISPLAY="$display"

rss() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.7; }

for i in $(seq "$runs"); do
  # The first run's agreement and the login are answered at once (no stand-in screens to click).
  XDG_CONFIG_HOME="$work/config$i" QP_REPORT_STARTUP=1 QP_REPORT_PICTURES=1 \
    "$game" --renderer "${RENDERER:-auto}" --data-dir "$work/data$i" --standin agreement=agree --standin "login=log in" 2>"$work/err$i" &
  pid=$!
  sleep 16   # the splash first: its clip and fades, about 13 s
  menu=$(rss "$pid")
  win=$(xdotool search --name "Quiet Paws" | head -1)
  click "$win" 397 657   # the privacy toggle
  click "$win" 640 396   # new game: the login (answered at once)
  click "$win" 640 396   # new game again, logged in: the level selector
  click "$win" 163 318   # level 1
  for step in 1 2 3 4; do
    xdotool keydown --window "$win" Right; sleep 2; xdotool keyup --window "$win" Right
    xdotool keydown --window "$win" Left; sleep 2; xdotool keyup --window "$win" Left
  done
  sleep 1
  play=$(rss "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  ms=$(grep -o 'first frame drawn [0-9.]* ms' "$work/err$i" | grep -o '[0-9.]*' || echo "?")
  pictures=$(grep -o 'pictures: .*' "$work/err$i" || true)
  echo "run $i: first frame $ms ms; resident $menu MB in the menu, $play MB after 25 s of play${pictures:+; $pictures}"
done

made=$(grep -o 'renderer made ([a-z0-9_]*)' "$work/err1" | grep -o '([a-z0-9_]*)' | tr -d '()' || echo "?")
renderer=gpu
[[ "$made" == software ]] && renderer=software
echo "renderer: $made (the empty window: $renderer)"

g++ -O2 -o "$work/empty_window" "$here/empty_window.cpp" $(sdl2-config --cflags --libs)
for i in $(seq "$runs"); do
  "$work/empty_window" "$renderer" 2>"$work/empty$i" &
  pid=$!
  sleep 5
  ms=$(grep -o 'first frame drawn [0-9.]* ms' "$work/empty$i" | grep -o '[0-9.]*' || echo "?")
  echo "empty SDL window: first frame $ms ms, resident $(rss "$pid") MB"
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
