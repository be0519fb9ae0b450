#!/usr/bin/env bash
# The game installed like a Linux game: installs BUILD (default build/, already built) into a
# temporary prefix, checks the files a desktop expects (the desktop entry, the AppStream
# metainfo through appstreamcli validate, the icons), then starts the installed game headless
# and in a window on SDL's dummy video driver, from a folder that is not the source tree, and
# checks that it found its content in the prefix.
#   tools/check-install.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }
# appstreamcli checks the metainfo; only this check needs it.
source tools/ensure-packages.sh
QP_PACKAGES=(appstream)
qp_ensure_packages

cmake --build "$build" -j "$(nproc)" --target quietpaws qp_icons >/dev/null
cmake --install "$build" --prefix "$prefix/usr" >/dev/null

id=org.quietpaws.quietpaws
share="$prefix/usr/share"
for f in "$prefix/usr/bin/quietpaws" "$share/applications/$id.desktop" "$share/metainfo/$id.metainfo.xml" \
         "$share/icons/hicolor/scalable/apps/$id.svg" "$share/quietpaws/content/build.json"; do
  [ -e "$f" ] || fail "missing after install: $f"
done
for size in 16 24 32 48 64 128 256 512; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "missing after install: $png"
  # The PNG header holds the width and height as big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}, not ${size}x${size}"
done
grep -q "^Exec=quietpaws$" "$share/applications/$id.desktop" || fail "the desktop entry does not start quietpaws"
grep -q "^Icon=$id$" "$share/applications/$id.desktop" || fail "the desktop entry does not name the icon $id"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli refuses the metainfo"

# Started from elsewhere, with the source tree's content out of its reach by construction: an
# installed executable never looks there.
cd "$prefix"
data="$prefix/data"
out="$(XDG_CONFIG_HOME="$prefix/config" "$prefix/usr/bin/quietpaws" --headless --frames 120 --data-dir "$data" 2>&1)" ||
  fail "the installed game did not run headless: $out"
echo "$out" | grep -q "ran 120 frames headless" || fail "the headless run said: $out"
out="$("$prefix/usr/bin/quietpaws" check-content 2>&1)" || fail "the installed content does not check: $out"
echo "$out" | grep -q "^$share/quietpaws/content:" || fail "the installed game checked another content folder: $out"
out="$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$prefix/config" \
       "$prefix/usr/bin/quietpaws" --data-dir "$data" --screenshot-after 0.3 "$prefix/shot.png" 2>&1)" ||
  fail "the installed game's window did not start: $out"
echo "$out" | grep -q "no icon" && fail "the installed game's window has no icon: $out"
[ -s "$prefix/shot.png" ] || fail "the installed game's window drew nothing"
echo "check-install: installed into a temporary prefix; desktop entry, metainfo, icons and content are in place, and the installed game runs"
