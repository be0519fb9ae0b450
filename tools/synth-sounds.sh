#!/usr/bin/env bash
# Synthesises the level music and the action sounds of content/sounds with sox (our own sounds,
# no samples): ./tools/synth-sounds.sh [OUT_DIR] (default content/sounds). The game reads the
# committed .ogg files; this script is how they were made (content/sounds/README.md).
set -euo pipefail
out="${1:-$(dirname "$0")/../content/sounds}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
R=(-r 22050 -c 1 -b 16)
n=0

# One sox "synth" clip into a new temporary file; prints its name.
clip() {
  n=$((n + 1))
  local f="$tmp/c$n.wav"
  sox -n "${R[@]}" "$f" "$@"
  echo "$f"
}
rest() { clip trim 0 "$1"; }
# A plucked note of `len` seconds at `vol` that dies away within it (so notes join cleanly).
pluck() { clip synth "$1" pluck "$2" vol "$3" fade q 0.002 "$1" "$(echo "$1 * 0.7" | bc -l)"; }
# A soft sine note with a slow swell, for the melody line.
soft() { clip synth "$1" sine "$2" vol "$3" fade h 0.04 "$1" "$(echo "$1 * 0.5" | bc -l)"; }

# A line of notes, one slot each: NOTE, or "-" for a rest. `kind` is pluck or soft.
line() {
  local kind="$1" slot="$2" vol="$3"
  shift 3
  local parts=()
  for note in "$@"; do
    if [ "$note" = "-" ]; then parts+=("$(rest "$slot")"); else parts+=("$("$kind" "$slot" "$note" "$vol")"); fi
  done
  n=$((n + 1))
  sox "${parts[@]}" "$tmp/l$n.wav"
  echo "$tmp/l$n.wav"
}

# Mixes wav files, normalises to -6 dBFS and writes Ogg Vorbis.
finish() {
  local name="$1"
  shift
  if [ $# -gt 1 ]; then sox -m "$@" "$tmp/mix.wav"; else cp "$1" "$tmp/mix.wav"; fi
  sox "$tmp/mix.wav" "$tmp/norm.wav" gain -n -6
  sox "$tmp/norm.wav" -C 4 "$out/$name.ogg"
  echo "$out/$name.ogg: $(soxi -D "$out/$name.ogg") s"
}

# ---- level music: slow plucked bass lines with rests, a sparse melody above -----------------
# "Tiptoe": A minor, 32 slots of 0.25 s (8 s).
bass=$(line pluck 0.25 0.9 A2 - E2 - A2 - C3 B2  A2 - E2 - G2 - E2 -  F2 - C3 - F2 - A2 G#2  E2 - B2 - E2 - G#2 -)
tune=$(line soft 0.5 0.25 - E4 - - C5 B4 - -  - A4 - - G#4 - B4 -)
tick=$(line pluck 0.25 0.25 - A4 - - - A4 - -  - A4 - - - A4 - -  - A4 - - - A4 - -  - G#4 - - - G#4 - -)
finish level_music_tiptoe "$bass" "$tune" "$tick"

# "Night": D minor, 32 slots of 0.3 s (9.6 s), lower and slower.
bass=$(line pluck 0.3 0.9 D2 - A2 - D2 - F2 E2  D2 - A2 - C3 - A2 -  Bb1 - F2 - Bb1 - D2 C2  A1 - E2 - A1 - C#2 -)
tune=$(line soft 0.6 0.22 - F4 - E4 - - D4 -  - Bb3 - - A3 - C#4 -)
finish level_music_night "$bass" "$tune"

# ---- action sounds ----------------------------------------------------------------------------
# hide: the cat slipping into the basket, a wicker rustle and a soft bump.
a=$(clip synth 0.35 pinknoise vol 0.6 sinc 1200-3500 fade q 0.01 0.35 0.25 tremolo 38 60)
b=$(clip synth 0.35 sine 120-60 vol 0.7 fade q 0.005 0.35 0.3)
finish hide "$a" "$b"
# leave: the rustle again, shorter, with a little rising pop as the cat comes out.
a=$(clip synth 0.28 pinknoise vol 0.5 sinc 1500-4000 fade q 0.01 0.28 0.2 tremolo 45 60)
b=$(clip synth 0.12 sine 300-650 vol 0.5 fade q 0.005 0.12 0.08 pad 0.1 0.06)
finish leave "$a" "$b"
# use_item: something set down in its place, a small clink.
a=$(clip synth 0.35 sine 1760 vol 0.6 fade q 0.002 0.35 0.32)
b=$(clip synth 0.35 sine 2637 vol 0.35 fade q 0.002 0.2 0.18 pad 0 0.15)
c=$(clip synth 0.04 whitenoise vol 0.4 highpass 3000 fade q 0.001 0.04 0.03 pad 0 0.31)
finish use_item "$a" "$b" "$c"
# repair: three taps of a little hammer.
taps=()
for at in 0 0.22 0.44; do
  taps+=("$(clip synth 0.12 sine 220-180 vol 0.7 fade q 0.001 0.12 0.11 pad "$at" "$(echo "0.58 - $at" | bc -l)")")
  taps+=("$(clip synth 0.05 brownnoise vol 0.8 lowpass 1800 fade q 0.001 0.05 0.045 pad "$at" "$(echo "0.65 - $at" | bc -l)")")
done
finish repair "${taps[@]}"
# caught: a startled "hey!" that rises and drops.
a=$(clip synth 0.45 sawtooth 170-330 vol 0.6 bandpass 1000 600 overdrive 8 fade q 0.02 0.45 0.2 pad 0 0.15)
b=$(clip synth 0.15 sawtooth 320-220 vol 0.5 bandpass 1000 600 fade q 0.005 0.15 0.12 pad 0.45 0)
finish caught "$a" "$b"
# squeak: the mouse, two quick high chirps.
a=$(clip synth 0.09 sine 2600-3400 vol 0.6 tremolo 60 40 fade q 0.005 0.09 0.04 pad 0 0.21)
b=$(clip synth 0.11 sine 2800-3700 vol 0.6 tremolo 60 40 fade q 0.005 0.11 0.05 pad 0.14 0.05)
finish squeak "$a" "$b"
# win: a plucked rising arpeggio and its chord ringing on.
arp=$(line pluck 0.15 0.8 C5 E5 G5 C6)
chord_c=$(clip synth 0.8 pluck C5 vol 0.4 fade q 0.002 0.8 0.6 pad 0.6 0)
chord_e=$(clip synth 0.8 pluck E5 vol 0.4 fade q 0.002 0.8 0.6 pad 0.6 0)
chord_g=$(clip synth 0.8 pluck G5 vol 0.4 fade q 0.002 0.8 0.6 pad 0.6 0)
sox "$arp" "$tmp/arp_long.wav" pad 0 0.8
finish win "$tmp/arp_long.wav" "$chord_c" "$chord_e" "$chord_g"
# lose: three falling "wah"s, the last one long.
w1=$(clip synth 0.3 triangle 392-370 vol 0.7 tremolo 6 30 lowpass 1500 fade q 0.02 0.3 0.1)
w2=$(clip synth 0.3 triangle 349-330 vol 0.7 tremolo 6 30 lowpass 1500 fade q 0.02 0.3 0.1)
w3=$(clip synth 0.6 triangle 311-262 vol 0.7 tremolo 5 40 lowpass 1500 fade q 0.02 0.6 0.35)
sox "$w1" "$w2" "$w3" "$tmp/lose.wav"
finish lose "$tmp/lose.wav"
