#!/usr/bin/env bash
# Builds the benchmarks optimised and runs each program several times back to back on one core;
# every run prints RATIO lines against its reference library. The RATIO and NOTE lines of all
# runs go into docs/benchmarks.md, one section per program with the date, the machine and the load;
# each line's figure is the median of its runs, the runs beside it.
#
# usage: scripts/bench.sh [name]     only the programs whose name contains `name` (their sections
#                                    are replaced, the others kept)
# BENCH_RUNS   runs of each program (default 5, at least 5: one run is not a figure)
# BENCH_CORE   the core the runs are pinned to (default the last one; "none" does not pin)
# BENCH_BUILD  an existing Release tree to use as it is (default build/bench, configured here)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${BENCH_BUILD:-build/bench}
runs=${BENCH_RUNS:-5}
if [ "$runs" -lt 5 ]; then
  echo "BENCH_RUNS=$runs: a figure is the median of at least 5 runs" >&2
  exit 1
fi
core=${BENCH_CORE:-$(($(nproc) - 1))}
doc=docs/benchmarks.md
if [ -z "${BENCH_BUILD:-}" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_BUILD_TESTS=OFF \
    -DORVEL_BUILD_FUZZ=OFF -DORVEL_BUILD_BENCH=ON
fi
targets=()
for src in bench/*.cpp; do
  name=bench_$(basename "$src" .cpp)
  if [ $# -eq 0 ] || [[ "$name" == *"$1"* ]]; then targets+=("$name"); fi
done
[ ${#targets[@]} -gt 0 ] || { echo "no benchmark matches $1" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

pin=()
if [ "$core" != none ]; then
  pin=(taskset -c "$core")
fi
cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
load() { cut -d' ' -f1 /proc/loadavg; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One section: the header line and a table of every case: the median of its runs, then each run.
section() {
  local name=$1 started=$2 loads=$3
  shift 3
  echo "## $name"
  echo
  echo "$started on $cpu, $(nproc --all) cores, ${pin:+pinned to core $core, }load average (1 minute) before each run: $loads."
  echo
  awk -v runs="$runs" '
    FNR == 1 { run++ }
    { gsub(/\033\[[0-9;]*m/, "") }
    $1 == "RATIO" || $1 == "NOTE" {
      key = $2 ($1 == "NOTE" ? " (note)" : "")
      if (!(key in seen)) { seen[key] = 1; order[++count] = key }
      value[key, run] = $3
    }
    # The median of the runs that printed the line (the lower middle one of an even count).
    function median(key,    n, r, i, j, t, v) {
      n = 0
      for (r = 1; r <= runs; r++) if ((key, r) in value) v[++n] = value[key, r]
      if (n == 0) return "-"
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return v[int((n + 1) / 2)] (n < runs ? " (" n " of " runs " runs)" : "")
    }
    END {
      printf "| case | median |"; for (r = 1; r <= runs; r++) printf " run %d |", r; printf "\n"
      printf "|---|---|"; for (r = 1; r <= runs; r++) printf "---|"; printf "\n"
      for (i = 1; i <= count; i++) {
        printf "| %s | **%s** |", order[i], median(order[i])
        for (r = 1; r <= runs; r++) printf " %s |", ((order[i], r) in value ? value[order[i], r] : "-")
        printf "\n"
      }
    }' "$@"
  echo
}

for name in "${targets[@]}"; do
  b=$build/bench/$name
  [ -x "$b" ] || continue
  started=$(date -u '+%Y-%m-%d %H:%M UTC')
  loads=""
  files=()
  for r in $(seq 1 "$runs"); do
    echo "== $name, run $r of $runs"
    loads+="${loads:+, }$(load)"
    "${pin[@]}" "$b" | tee "$work/$name.$r" || echo "$name run $r failed" >&2
    files+=("$work/$name.$r")
  done
  section "$name" "$started" "$loads" "${files[@]}" >"$work/$name.section"
done

# The document: the kept sections of programs not run now, and the new ones, by name.
mkdir -p "$(dirname "$doc")"
if [ -f "$doc" ]; then
  awk -v dir="$work" '
    /^## / { name = $2; keep = system("test -f " dir "/" name ".section") != 0 }
    name != "" && keep { print > (dir "/" name ".section") }' "$doc"
fi
{
  echo "# Benchmark ratios"
  echo
  echo "Written by \`scripts/bench.sh\` (do not edit by hand). Each RATIO is our time over the reference's for"
  echo "the same work: below 1 is faster. A NOTE compares with a reference that does more work than a caller"
  echo "would; it is information, not a target. Each program ran the given number of times (at least five)"
  echo "back to back on one core; a line's figure is the median of its runs, each run beside it. The load"
  echo "is that of the whole machine, which other work may share."
  echo
  echo "How a figure is taken. The programs that time ours against a reference (all but bench_AppIdle,"
  echo "bench_FullScreenMenuIdle, bench_MainMenuIdle, bench_PausedLevel and bench_StartUp) use"
  echo "\`bench/support/AlternatingRounds.h\`:"
  echo "ours and each reference of a case in turn, in 41 short rounds. Each round times a batch of calls of"
  echo "every side (about 4 ms of work, after one untimed call that warms the caches unless a call is"
  echo "long; inputs a call changes are put back untimed), the order turned by one each round. A side's"
  echo "figure is the median over the rounds of its CPU time per call (a batch's mean), the RATIO divides"
  echo "the two: a busy second on a shared core falls on both sides alike. The least round flatters the"
  echo "side that once caught a quiet moment (the programs print it beside, with the most)."
  echo "bench_AppIdle takes turns over whole windows of wall time and divides the medians of its CPU"
  echo "share; the others say how they measure."
  echo
  for s in "$work"/*.section; do
    [ -f "$s" ] && cat "$s"
  done
} >"$doc.new"
mv "$doc.new" "$doc"
echo "wrote $doc"
