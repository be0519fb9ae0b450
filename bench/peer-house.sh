#!/usr/bin/env bash
# The peer house benchmark (the peer scenario, SCENARIO.md in the peer-house folder): builds the
# benchmark optimised in its own build folder if needed, runs every case a few times and prints
# our microseconds per physics step (median) beside Godot's, with the ratio and whether the run's
# totals are the peer's reference totals.
#
#   bench/peer-house.sh [repetitions]      default 3
#   QP_BENCH_BUILD=/path/to/build          default build-bench in the source tree
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QP_BENCH_BUILD:-$root/build-bench}"
reps="${1:-3}"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target peer_house_bench -j8 >/dev/null

json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$build/bench/peer_house_bench" --benchmark_filter='^BM_PeerHouse/' --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$json"

python3 - "$json" "$reps" <<'PY'
import json, sys

# Godot 3.2.3's microseconds per step and the reference totals (enter exit stay door_enter
# door_exit ray_hits), from the peer scenario's page.
cases = [
    ("empty", "empty (N=0, M=0, no cat)", 4.1, (0, 0, 0, 0, 0, 0)),
    ("N0", "N=0, M=8, cat", 42.2, (0, 0, 0, 0, 0, 2052)),
    ("N10", "N=10", 63.6, (657, 646, 25007, 118, 117, 2205)),
    ("N100", "N=100", 242.3, (7084, 6989, 271683, 1154, 1143, 2835)),
    ("N1000", "N=1000", 7328.5, (71418, 70464, 2725815, 11590, 11465, 2986)),
    ("N5000", "N=5000", 164534.5, (355810, 351296, 13615875, 57968, 57317, 2986)),
]
keys = ("enter", "exit", "stay", "door_enter", "door_exit", "ray_hits")
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        runs[b["run_name"].split("/")[1]] = b

print(f"peer house, R=16, M=8, F=3000; median of {sys.argv[2]} runs")
print(f"{'case':<26} {'ours us/step':>13} {'Godot us/step':>14} {'Godot/ours':>11}  totals")
for key, label, godot, ref in cases:
    b = runs.get(key)
    if not b:
        print(f"{label:<26} {'(missing)':>13}")
        continue
    ours = b["us_per_step"]
    totals = tuple(int(round(b[k])) for k in keys)
    check = "match" if totals == ref else "DIFFER: " + " ".join(f"{k}={v}" for k, v in zip(keys, totals))
    print(f"{label:<26} {ours:>13.2f} {godot:>14.1f} {godot / ours:>10.1f}x  {check}")
PY
