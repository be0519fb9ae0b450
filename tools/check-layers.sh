#!/usr/bin/env bash
# Checks that every #include runs down the layers, never up:
#   app -> game -> engine -> (nothing of ours above it)
# and, inside the engine (folders on one line may include each other):
#   engine/startup, engine/*.h|cpp (the list of the engine's components)
#   -> engine/scenario, engine/render, engine/ui, engine/anim, engine/scene
#   -> engine/physics, engine/audio, engine/bridge
#   -> engine/core
#   -> engine/prefs, engine/input, engine/appsupport
# SDL headers belong to app/ (and its tests in tests/app) only. Tests and benchmarks that link
# only the engine (tests/engine, bench/peer_house) keep the engine's rule, tests/game the game's.
#
# Usage: tools/check-layers.sh [SOURCE_ROOT]   (the root of this checkout by default)
# Prints each include against the order as FILE:LINE: what is wrong, and exits 1 if there is any.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# The rank of an engine folder (the part after engine/; empty for a file directly in engine/):
# a file may include a folder of its own rank or lower. 0: not in the table above.
engine_rank() {
  case "$1" in
    startup | "") echo 5 ;;
    scenario | render | ui | anim | scene) echo 4 ;;
    physics | audio | bridge) echo 3 ;;
    core) echo 2 ;;
    prefs | input | appsupport) echo 1 ;;
    *) echo 0 ;;
  esac
}

# The engine folder a path lies in: engine/core/World.h -> core, engine/EngineComponents.h -> "".
engine_folder() {
  local rest="${1#engine/}"
  case "$rest" in
    */*) echo "${rest%%/*}" ;;
    *) echo "" ;;
  esac
}

# The source folders to look through; tests/fixtures holds data, not code.
dirs=()
for d in engine game app bench tests; do
  [ -d "$d" ] && dirs+=("$d")
done
if [ ${#dirs[@]} -eq 0 ]; then
  echo "check-layers: no engine/, game/, app/, bench/ or tests/ folder in $(pwd)" >&2
  exit 2
fi

# FILE:LINE:TARGET for every include of the sources, sorted so that the report reads the same on
# every machine.
list_includes() {
  grep -rnE --include='*.h' --include='*.hpp' --include='*.inl' --include='*.cpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' "${dirs[@]}" |
    grep -v '^tests/fixtures/' |
    sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*$/\1:\2:\3/' |
    LC_ALL=C sort -t: -k1,1 -k2,2n
}

problems=0
report() {
  echo "$1:$2: includes \"$3\": $4"
  problems=$((problems + 1))
}

# The layer rules for one include of FILE at LINE.
check_include() {
  local file="$1" line="$2" target="$3"

  case "$target" in
    ../* | */../*)
      report "$file" "$line" "$target" "a path that climbs out of its folder hides its layer; name it from the source root"
      return ;;
  esac

  case "$target" in
    SDL* | SDL2/*)
      case "$file" in
        app/* | tests/app/*) ;;
        *) report "$file" "$line" "$target" "only app/ (and tests/app) may include SDL" ;;
      esac
      return ;;
  esac

  case "$file" in
    engine/* | tests/engine/* | bench/peer_house/*)
      case "$target" in
        game/* | app/*)
          report "$file" "$line" "$target" "the engine may include nothing of game/ or app/"
          return ;;
      esac ;;
    game/* | tests/game/*)
      case "$target" in
        app/*)
          report "$file" "$line" "$target" "game/ may include nothing of app/"
          return ;;
      esac ;;
  esac
  case "$file" in
    engine/*)
      case "$target" in
        bench/* | tests/*)
          report "$file" "$line" "$target" "the engine may include nothing of bench/ or tests/"
          return ;;
      esac ;;
  esac

  # The engine's own order.
  case "$file" in engine/*) ;; *) return ;; esac
  case "$target" in engine/*) ;; *) return ;; esac
  local from to from_rank to_rank
  from="$(engine_folder "$file")"
  to="$(engine_folder "$target")"
  from_rank="$(engine_rank "$from")"
  to_rank="$(engine_rank "$to")"
  if [ "$from_rank" -eq 0 ] || [ "$to_rank" -eq 0 ]; then
    local unknown="engine/$from"
    [ "$from_rank" -eq 0 ] || unknown="engine/$to"
    report "$file" "$line" "$target" "$unknown is not in the engine's layer order (add it to tools/check-layers.sh)"
  elif [ "$to_rank" -gt "$from_rank" ]; then
    report "$file" "$line" "$target" "${file%/*} lies below ${target%/*}, so it may not include it"
  fi
}

while IFS=: read -r file line target; do
  check_include "$file" "$line" "$target"
done < <(list_includes)

if [ "$problems" -gt 0 ]; then
  echo "check-layers: $problems include(s) against the layer order" >&2
  exit 1
fi
echo "check-layers: every include runs down the layers"
