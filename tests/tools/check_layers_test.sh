#!/usr/bin/env bash
# The layer check on small made-up trees: a tree that keeps the layers passes, and each kind of
# include against them is reported with its file and line (and nothing else is).
# Usage: tests/tools/check_layers_test.sh PATH_TO_CHECK_LAYERS_SH
set -euo pipefail
checker="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# Writes FILE under the case's tree with the given lines.
put() {
  local file="$1"
  shift
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$@" >"$tree/$file"
}

# Runs the checker on the case's tree; its standard output must be EXPECTED (lines joined by
# newlines, empty for none) and its exit code 0 for none, 1 otherwise.
expect() {
  local name="$1" expected="$2" out code=0
  out="$("$checker" "$tree" 2>/dev/null)" || code=$?
  local want_code=1
  if [ -z "$expected" ]; then
    want_code=0
    expected="check-layers: every include runs down the layers"
  fi
  if [ "$code" -ne "$want_code" ] || [ "$out" != "$expected" ]; then
    echo "FAILED: $name: exit code $code (expected $want_code), output:"
    echo "$out"
    echo "expected:"
    echo "$expected"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

new_case() {
  tree="$work/$1"
  mkdir -p "$tree"
}

# Every include a layer may make: downwards, within its own line of the engine's order, the
# engine's list of components, same-folder and standard headers, SDL in app/ and tests/app.
new_case clean
put engine/EngineComponents.cpp '#include "engine/EngineComponents.h"' '#include "engine/render/Camera.h"'
put engine/startup/Session.cpp '#include "engine/EngineComponents.h"' '#include "engine/scenario/Runner.h"'
put engine/render/Camera.cpp '#include "engine/ui/Canvas.h"' '#include "engine/anim/Animator.h"'
put engine/scene/Registry.cpp '  #  include "engine/core/World.h"' '#include <vector>'
put engine/physics/Physics.cpp '#include "engine/audio/Audio.h"' '#include "engine/core/World.h"'
put engine/core/World.h '#include "engine/input/Input.h"' '#include "World.inl"'
put engine/prefs/Store.cpp '#include "engine/appsupport/Log.h"'
put game/Door.cpp '#include "engine/core/World.h"' '#include "game/world/Room.h"'
put app/main.cpp '#include <SDL.h>' '#include "game/Door.h"' '#include "engine/startup/Session.h"'
put tests/app/window_test.cpp '#include <SDL_image.h>' '#include "app/Window.h"'
put tests/engine/physics_test.cpp '#include "bench/peer_house/House.h"' '#include "pair_oracle.h"'
put tests/game/doors_test.cpp '#include "game/Door.h"'
put tests/fixtures/data/not_code.cpp '#include <SDL.h>'
put bench/house_bench.cpp '#include "game/Door.h"'
expect "a tree that keeps the layers" ""

new_case engine_upwards
put engine/core/World.cpp '#include "engine/core/World.h"' '#include "engine/scene/Registry.h"'
put engine/physics/Physics.cpp '#include "engine/render/Camera.h"'
put engine/prefs/Store.cpp '#include "engine/core/Ref.h"'
put engine/scenario/Runner.cpp '#include "engine/startup/Session.h"' '#include "engine/EngineComponents.h"'
expect "the engine's own order" \
  'engine/core/World.cpp:2: includes "engine/scene/Registry.h": engine/core lies below engine/scene, so it may not include it
engine/physics/Physics.cpp:1: includes "engine/render/Camera.h": engine/physics lies below engine/render, so it may not include it
engine/prefs/Store.cpp:1: includes "engine/core/Ref.h": engine/prefs lies below engine/core, so it may not include it
engine/scenario/Runner.cpp:1: includes "engine/startup/Session.h": engine/scenario lies below engine/startup, so it may not include it
engine/scenario/Runner.cpp:2: includes "engine/EngineComponents.h": engine/scenario lies below engine, so it may not include it'

new_case outer_layers
put engine/ui/Canvas.cpp '#include <vector>' '#include "game/ui/Window.h"' '#include "app/Renderer.h"'
put engine/core/Log.cpp '#include "tests/engine/support.h"'
put game/ui/Window.cpp '#include "app/Renderer.h"'
put tests/engine/ui_test.cpp '#include "game/ui/Window.h"'
put tests/game/ui_test.cpp '#include "app/Renderer.h"'
put bench/peer_house/House.cpp '#include "game/world/Room.h"'
expect "the engine and the game include nothing above them" \
  'bench/peer_house/House.cpp:1: includes "game/world/Room.h": the engine may include nothing of game/ or app/
engine/core/Log.cpp:1: includes "tests/engine/support.h": the engine may include nothing of bench/ or tests/
engine/ui/Canvas.cpp:2: includes "game/ui/Window.h": the engine may include nothing of game/ or app/
engine/ui/Canvas.cpp:3: includes "app/Renderer.h": the engine may include nothing of game/ or app/
game/ui/Window.cpp:1: includes "app/Renderer.h": game/ may include nothing of app/
tests/engine/ui_test.cpp:1: includes "game/ui/Window.h": the engine may include nothing of game/ or app/
tests/game/ui_test.cpp:1: includes "app/Renderer.h": game/ may include nothing of app/'

new_case sdl
put engine/audio/Backend.cpp '#include <SDL_mixer.h>'
put game/Input.h '#include "SDL.h"'
put bench/frame_bench.cpp '#include <SDL2/SDL.h>'
put tests/engine/input_test.cpp '#include <SDL.h>'
expect "SDL outside app/" \
  'bench/frame_bench.cpp:1: includes "SDL2/SDL.h": only app/ (and tests/app) may include SDL
engine/audio/Backend.cpp:1: includes "SDL_mixer.h": only app/ (and tests/app) may include SDL
game/Input.h:1: includes "SDL.h": only app/ (and tests/app) may include SDL
tests/engine/input_test.cpp:1: includes "SDL.h": only app/ (and tests/app) may include SDL'

new_case unknown_and_relative
put engine/net/Socket.cpp '#include "engine/core/World.h"'
put engine/core/Ref.cpp '#include "engine/net/Socket.h"'
put engine/physics/Grid.cpp '#include "../scene/Registry.h"'
put game/Door.cpp '#include "Room.h"' '#include "../app/Renderer.h"'
expect "folders outside the order and climbing paths" \
  'engine/core/Ref.cpp:1: includes "engine/net/Socket.h": engine/net is not in the engine'"'"'s layer order (add it to tools/check-layers.sh)
engine/net/Socket.cpp:1: includes "engine/core/World.h": engine/net is not in the engine'"'"'s layer order (add it to tools/check-layers.sh)
engine/physics/Grid.cpp:1: includes "../scene/Registry.h": a path that climbs out of its folder hides its layer; name it from the source root
game/Door.cpp:2: includes "../app/Renderer.h": a path that climbs out of its folder hides its layer; name it from the source root'

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
