#!/usr/bin/env bash
# Runs one fuzz target of a clang build folder for a while, on a seed corpus made from the
# content folder at run time (kept in the build folder, so nothing is committed twice).
# Usage: fuzz/run.sh BUILD_DIR TARGET SECONDS [JOBS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)" target="$2" seconds="$3" jobs="${4:-1}"
corpus="$build/fuzz-corpus/$target"
mkdir -p "$corpus"
case "$target" in
  scene_fuzz)
    # Every scene and template file of the game's content and of the test fixtures.
    # (named by their path, since many share a name).
    while IFS= read -r f; do
      rel="${f#"$root"/}"
      cp "$f" "$corpus/seed_${rel//\//_}"
    done < <(find "$root/content/scenes" "$root/content/templates" "$root/tests/fixtures" -name '*.json')
    extra=(-dict="$root/fuzz/scene.dict")
    ;;
  *)
    # The target's own seeds, when it has them.
    if [ -d "$root/fuzz/corpus/$target" ]; then cp -r "$root/fuzz/corpus/$target/." "$corpus/"; fi
    extra=()
    ;;
esac
mkdir -p "$build/fuzz-crashes/$target"
cd "$build"  # libFuzzer writes its job logs here
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  "$build/fuzz/$target" "$corpus" "${extra[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -jobs="$jobs" -workers="$jobs" -artifact_prefix="$build/fuzz-crashes/$target/" -print_final_stats=1
