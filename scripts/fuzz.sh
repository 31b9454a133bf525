#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs them.
# Usage: scripts/fuzz.sh [seconds per target] [Target...]
#          a random campaign (60 s a target by default); what it learns stays in build/fuzz/corpus,
#          findings land in build/fuzz/ (crash-*, oom-*, timeout-*)
#        scripts/fuzz.sh --replay [runs per target] [Target...]
#          the same result every run: each target's corpus (fuzz/corpus/<Target>: seeds and
#          reproducers of earlier findings) and then a fixed number of mutations from seed 1
# Targets are named as their sources (Jpeg2000Fuzz); all of them when none is named.
# ORVEL_FUZZ_BUILD_TYPE picks the build type (RelWithDebInfo by default; Release for long runs).
# ORVEL_FUZZ_TREE names a clang build tree configured with the fuzz targets (the test command's
# sanitizer tree) to run them from, instead of this script's own tree.
# An input that allocates more than 512 MB at once, grows the process past 512 MB or runs
# longer than ORVEL_FUZZ_INPUT_SECONDS (10; 60 in a replay) counts as a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
replay=0
if [ "${1:-}" = --replay ]; then
  replay=1
  shift
fi
count=${1:-}
[ $# -gt 0 ] && shift
if [ $replay = 1 ]; then
  count=${count:-4000}
else
  count=${count:-60}
fi
build_type=${ORVEL_FUZZ_BUILD_TYPE:-RelWithDebInfo}
# A campaign counts an input slower than ten seconds as a finding. In a replay (the test command's
# step, whose verdict must not depend on how busy the machine is) the limit only stops an input
# that hangs: the sanitizers and a machine busy on every core stretch an input's time several fold.
input_seconds=${ORVEL_FUZZ_INPUT_SECONDS:-10}
[ $replay = 1 ] && input_seconds=${ORVEL_FUZZ_INPUT_SECONDS:-60}
if ! command -v clang++ >/dev/null; then
  echo "clang++ not installed: fuzzing skipped"
  exit 0
fi
# Paths handed to the targets are absolute: a target may change its working folder (the level
# target plays in a mirror of the sample data) before libFuzzer reads the next input.
if [ -n "${ORVEL_FUZZ_TREE:-}" ]; then
  build=$(cd "$ORVEL_FUZZ_TREE" && pwd)
  if ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt" ||
     ! grep -q '^ORVEL_BUILD_FUZZ:BOOL=ON$' "$build/CMakeCache.txt"; then
    echo "$ORVEL_FUZZ_TREE is not a clang tree with the fuzz targets"
    exit 1
  fi
else
  build=$PWD/build/fuzz
  [ "$build_type" = RelWithDebInfo ] || build="$PWD/build/fuzz-$(echo "$build_type" | tr '[:upper:]' '[:lower:]')"
  # The libraries get coverage instrumentation too (with the comparisons traced), so the fuzzers
  # are guided through the readers. Line tables only: a finding's stack trace keeps its files and
  # lines, and the tree builds faster.
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
    -DORVEL_FUZZ_COVERAGE=-fsanitize=fuzzer-no-link \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DORVEL_SANITIZE=ON -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCH=OFF -DORVEL_BUILD_FUZZ=ON \
    -DORVEL_UNITY_BUILD=ON
fi
if [ $# -gt 0 ]; then
  targets="$*"
else
  targets=$(cd fuzz && ls *Fuzz.cpp 2>/dev/null | sed 's/\.cpp$//' || true)
fi
if [ -z "$targets" ]; then
  echo "no fuzz targets"
  exit 0
fi
cmake --build "$build" -j "$(nproc)" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
# ASan keeps freed blocks in a quarantine (256 MB by default) that counts towards the RSS limit;
# a smaller one keeps the limit about what the readers themselves hold.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=32"
limits=(-rss_limit_mb=512 -malloc_limit_mb=512 -timeout="$input_seconds" -print_final_stats=1)
# The fixed run must not depend on where the process lands in memory (code that branches on
# addresses, such as alignment checks, would steer the mutations): no address randomisation where
# the system allows it, and no mutations from compared values, which hold addresses too.
fixed_layout=()
[ $replay = 1 ] && setarch -R true 2>/dev/null && fixed_layout=(setarch -R)
# One target: its libFuzzer output goes to its log, what it printed to its summary file.
run_target() {
  local t=$1 seeds="" work log runs run
  [ -d "fuzz/corpus/$t" ] && seeds="$PWD/fuzz/corpus/$t"
  if [ $replay = 1 ]; then
    # New inputs go to a fresh folder, so every replay starts from the kept corpus alone.
    work=$(mktemp -d)
    log="$build/$t.replay.log"
    runs=$count
    # A target whose every input builds a whole level (about 50 ms under the sanitizers) replays
    # a tenth of the mutations, so the test command's step stays short.
    [ "$t" = LevelActionsFuzz ] && runs=$((count / 10))
    echo "== fuzz_$t: corpus and $runs runs from seed 1"
    run=(-seed=1 -runs="$runs" -reload=0 -use_cmp=0)
  else
    work="$build/corpus/$t"
    log="$build/$t.log"
    mkdir -p "$work"
    echo "== fuzz_$t for ${count}s"
    run=(-max_total_time="$count")
  fi
  local result=0
  if ! "${fixed_layout[@]}" "$build/fuzz/fuzz_$t" "${run[@]}" "${limits[@]}" -artifact_prefix="$build/" "$work" $seeds \
       2>"$log"; then
    echo "fuzz_$t FAILED (see $log)"
    tail -40 "$log"
    result=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$log" | tail -2
  fi
  [ $replay = 1 ] && rm -rf "$work"
  return $result
}

# The targets run side by side, one a processor (each is one process with its own seed, so the
# result does not depend on the order); their summaries are printed in the targets' order.
jobs=${ORVEL_FUZZ_JOBS:-$(nproc)}
summaries=$(mktemp -d)
running=0
for t in $targets; do
  if [ $running -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  (run_target "$t" >"$summaries/$t.out" 2>&1; echo $? >"$summaries/$t.status") &
  running=$((running + 1))
done
wait || true
status=0
for t in $targets; do
  cat "$summaries/$t.out"
  [ "$(cat "$summaries/$t.status" 2>/dev/null || echo 1)" = 0 ] || status=1
done
rm -rf "$summaries"
exit $status
