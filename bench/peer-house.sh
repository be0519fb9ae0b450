#!/usr/bin/env bash
# The peer house benchmark (the peer scenario, SCENARIO.md in the peer-house folder), ours and
# Godot's side by side: builds our benchmark optimised in its own build folder if needed, then
# runs the cases round after round, each case Godot first and ours right after, on this machine
# in this sitting, and prints per case the median microseconds per physics step of each side,
# their spread (lowest and highest run) and the ratio, and whether every run's event totals are
# the peer's reference totals, with the machine's load averages at the start and the end (it is
# shared, and the figures move with its load). Ours runs twice a case: with the stays counted
# from the pairs, and heard through the doors' and breakables' stay callbacks, as the game's
# are; both are set beside the same Godot runs (Godot reads its overlaps the same way in both).
#
# Without Godot it says so and prints ours alone: a ratio only holds against figures taken on
# the same machine in the same sitting.
#
#   bench/peer-house.sh [options] [rounds]       rounds: default 3
#     --install-godot    install Debian's godot3-server if it is missing (apt-get, with sudo
#                        unless root); without the flag an interactive run asks, others skip it
#     --no-godot         ours alone
#     --cases "LIST"     of empty N0 N10 N100 N1000 N5000 (default all)
#     --baseline FILE    also run another build of peer_house_bench (an older one) in each round,
#                        counted and heard (before/after figures of a change)
#   QP_BENCH_BUILD=/path/to/build   default build-bench in the source tree
#   QP_BENCH_CPUS=13,14             run every process pinned to these CPUs (taskset)
#   GODOT_BIG_ROUNDS=1              rounds of Godot at N=5000 (400 s a run or more), default all
#   GODOT_TIMEOUT=1800              seconds a Godot run may take before it counts as failed
#   PEER_DIR=/path/to/peer-house    default ../shared/peer-house beside the source tree
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QP_BENCH_BUILD:-$root/build-bench}"
peer="${PEER_DIR:-$root/../shared/peer-house}"
install_godot=0 use_godot=1 cases="empty N0 N10 N100 N1000 N5000" baseline="" rounds=3
while (($#)); do
  case "$1" in
    --install-godot) install_godot=1 ;;
    --no-godot) use_godot=0 ;;
    --cases) cases="$2"; shift ;;
    --baseline) baseline="$2"; shift ;;
    -h | --help) sed -n '2,26p' "$0"; exit 0 ;;
    [0-9]*) rounds="$1" ;;
    *) echo "peer-house.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done
if [[ -n "$baseline" && ! -x "$baseline" ]]; then
  echo "peer-house.sh: --baseline '$baseline' is not an executable file" >&2
  exit 2
fi

if ((use_godot)) && ! command -v godot3-server >/dev/null; then
  if ((!install_godot)) && [[ -t 0 && -t 1 ]]; then
    read -r -p "godot3-server is not installed; install it with apt-get now? [y/N] " answer
    [[ "$answer" == [yY]* ]] && install_godot=1
  fi
  if ((install_godot)); then
    sudo=""
    ((EUID == 0)) || sudo="sudo"
    $sudo apt-get install -y godot3-server >&2 || echo "peer-house.sh: installing godot3-server failed" >&2
  fi
  if ! command -v godot3-server >/dev/null; then
    echo "peer-house.sh: godot3-server is not installed (--install-godot installs it): ours alone, no ratio" >&2
    use_godot=0
  fi
fi
if ((use_godot)) && [[ ! -f "$peer/godot/project/main.gd" ]]; then
  echo "peer-house.sh: no peer project at $peer/godot/project (set PEER_DIR): ours alone, no ratio" >&2
  use_godot=0
fi

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target peer_house_bench -j3 >/dev/null

pin=()
[[ -n "${QP_BENCH_CPUS:-}" ]] && pin=(taskset -c "$QP_BENCH_CPUS")

exec python3 - "$build/bench/peer_house_bench" "$baseline" "$peer/godot/project" "$use_godot" "$rounds" \
  "$cases" "${GODOT_BIG_ROUNDS:-$rounds}" "${GODOT_TIMEOUT:-1800}" "${pin[@]}" <<'PY'
import json, os, re, shutil, statistics, subprocess, sys, tempfile

ours_bin, base_bin, project, use_godot, rounds, cases, big_rounds, godot_timeout = sys.argv[1:9]
pin = sys.argv[9:]
godot_timeout = float(godot_timeout)
use_godot, rounds, big_rounds = use_godot == "1", int(rounds), int(big_rounds)

# Godot's case arguments and the reference totals (enter exit stay door_enter door_exit
# ray_hits) of the peer scenario's page.
CASES = {
    "empty": ("empty (N=0, M=0, no cat)", "N=0 M=0 cat=0", (0, 0, 0, 0, 0, 0)),
    "N0": ("N=0, M=8, cat", "N=0 M=8 cat=1", (0, 0, 0, 0, 0, 2052)),
    "N10": ("N=10", "N=10 M=8 cat=1", (657, 646, 25007, 118, 117, 2205)),
    "N100": ("N=100", "N=100 M=8 cat=1", (7084, 6989, 271683, 1154, 1143, 2835)),
    "N1000": ("N=1000", "N=1000 M=8 cat=1", (71418, 70464, 2725815, 11590, 11465, 2986)),
    "N5000": ("N=5000", "N=5000 M=8 cat=1", (355810, 351296, 13615875, 57968, 57317, 2986)),
}
KEYS = ("enter", "exit", "stay", "door_enter", "door_exit", "ray_hits")
chosen = cases.split()
for c in chosen:
    if c not in CASES:
        sys.exit(f"peer-house.sh: unknown case '{c}' in --cases (known: {' '.join(CASES)})")

work = tempfile.mkdtemp(prefix="peer-house.")
# Our binaries are copied first: a build made while the sitting runs must not change what it measures.
def snapshot(path, name):
    copy = os.path.join(work, f"{name}-{os.path.basename(path)}")
    shutil.copy2(path, copy)
    return copy

ours_bin = snapshot(ours_bin, "ours")
if base_bin:
    base_bin = snapshot(base_bin, "baseline")
if use_godot:
    # As the peer's run.sh does: the project is copied, as Godot writes beside it.
    shutil.copytree(project, os.path.join(work, "project"))

def godot(case):
    args = ["R=16", "F=3000"] + CASES[case][1].split()
    env = dict(os.environ, LANG="en_US.UTF-8")  # the server build rejects the "C" locale noisily
    try:
        out = subprocess.run(pin + ["godot3-server", "--path", "project", "--fixed-fps", "50", "--"] + args,
                             cwd=work, env=env, capture_output=True, text=True, timeout=godot_timeout).stdout
    except subprocess.TimeoutExpired:
        print(f"  Godot {case}: no result within {godot_timeout} s (GODOT_TIMEOUT)", file=sys.stderr)
        return None
    line = next((l for l in out.splitlines() if l.startswith("godot house")), None)
    if line is None:
        print(f"  Godot {case}: no result line", file=sys.stderr)
        return None
    f = dict(kv.split("=", 1) for kv in line.split()[2:] if "=" in kv)
    ok = tuple(int(f[k]) for k in KEYS) == CASES[case][2] and f.get("check") == "ok"
    return float(f["us_per_step"]), ok, " ".join(f"{k}={f[k]}" for k in KEYS)

def ours(binary, name):
    out = subprocess.run(pin + [binary, f"--benchmark_filter=^BM_PeerHouse/{name}/", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True).stdout
    runs = json.loads(out)["benchmarks"]
    if not runs:
        print(f"  {os.path.basename(binary)} has no case {name}", file=sys.stderr)
        return None
    b = runs[0]
    case = name.removesuffix("_heard")
    totals = tuple(int(round(b[k])) for k in KEYS)
    return b["us_per_step"], totals == CASES[case][2], " ".join(f"{k}={v}" for k, v in zip(KEYS, totals))

def load():
    # The load averages over 1, 5 and 15 minutes: how busy the shared machine was.
    try:
        with open("/proc/loadavg") as f:
            return " / ".join(f.read().split()[:3])
    except OSError:
        return "unknown"

load_at_start = load()
sides = ["godot"] * use_godot + ["counted", "heard"] + ["baseline", "baseline heard"] * bool(base_bin)
runs = {(c, s): [] for c in chosen for s in sides}
by_round = {}
differ = []
for r in range(rounds):
    for c in chosen:
        todo = []
        if use_godot and (c != "N5000" or r < big_rounds):
            todo.append(("godot", lambda c=c: godot(c)))
        todo.append(("counted", lambda c=c: ours(ours_bin, c)))
        todo.append(("heard", lambda c=c: ours(ours_bin, c + "_heard")))
        if base_bin:
            todo.append(("baseline", lambda c=c: ours(base_bin, c)))
            todo.append(("baseline heard", lambda c=c: ours(base_bin, c + "_heard")))
        for side, run in todo:
            got = run()
            if got is None:
                continue
            us, ok, totals = got
            runs[(c, side)].append(us)
            by_round.setdefault((c, side), {})[r] = us
            if not ok:
                differ.append(f"{c} {side}: {totals}")
            print(f"  round {r + 1}/{rounds} {c:<6} {side:<14} {us:12.2f} us/step{'' if ok else '  TOTALS DIFFER'}",
                  file=sys.stderr, flush=True)
shutil.rmtree(work, ignore_errors=True)

def cell(v):
    if not v:
        return "-"
    m = statistics.median(v)
    fmt = (lambda x: f"{x:,.0f}") if m >= 100 else (lambda x: f"{x:.2f}")
    return f"{fmt(m)} ({fmt(min(v))}-{fmt(max(v))})" if len(v) > 1 else fmt(m)

def ratio(godot_runs, our_runs):
    if not godot_runs or not our_runs:
        return "-"
    return f"{statistics.median(godot_runs) / statistics.median(our_runs):.0f}x"

pins = f", pinned to CPUs {pin[2]}" if pin else ""
order = "each case Godot, then ours" if use_godot else "Godot not run: ours alone, no ratio"
print(f"peer house, R=16, M=8, F=3000; {rounds} rounds, {order}{pins}")
print("us per physics step: median (lowest-highest run)" + ("; ratio = Godot's median / ours" if use_godot else ""))
print(f"load average (1 / 5 / 15 min) on {os.cpu_count()} processors: {load_at_start} at the start, {load()} at the end")
head = ["case"] + (["Godot"] if use_godot else []) + ["ours, counted"] + (["ratio"] if use_godot else []) + \
       ["ours, heard"] + (["ratio"] if use_godot else []) + ["heard/counted"] + (["before, counted", "before, heard"] if base_bin else [])
print("| " + " | ".join(head) + " |")
print("|" + "|".join(["---"] + ["---:"] * (len(head) - 1)) + "|")
for c in chosen:
    g, n, h = runs.get((c, "godot"), []), runs[(c, "counted")], runs[(c, "heard")]
    row = [CASES[c][0]]
    if use_godot:
        row.append(cell(g) + (f" [{len(g)} run{'s' * (len(g) != 1)}]" if len(g) != rounds else ""))
    row.append(cell(n))
    if use_godot:
        row.append(ratio(g, n))
    row.append(cell(h))
    if use_godot:
        row.append(ratio(g, h))
    row.append(f"{statistics.median(h) / statistics.median(n):.2f}" if n and h else "-")
    if base_bin:
        row += [cell(runs[(c, "baseline")]), cell(runs[(c, "baseline heard")])]
    print("| " + " | ".join(row) + " |")
if use_godot:
    # Each round's Godot run over ours right after it: how far the medians' ratio can be trusted.
    spread = []
    for c in chosen:
        g = by_round.get((c, "godot"), {})
        parts = []
        for side in ("counted", "heard"):
            o = by_round.get((c, side), {})
            paired = [g[r] / o[r] for r in g if r in o and o[r] > 0]
            if paired:
                parts.append(f"{min(paired):.0f}-{max(paired):.0f}x {side}")
        if parts:
            spread.append(f"{c} " + ", ".join(parts))
    if spread:
        print("round by round: " + "; ".join(spread))
print("event totals: " + ("every run matches the peer's reference" if not differ else "DIFFER in " + "; ".join(differ)))
sys.exit(1 if differ else 0)
PY
