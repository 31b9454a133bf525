#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them; each prints RATIO lines against its reference library.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_FUZZ=OFF
cmake --build "$build" -j "$(nproc)"
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  if [ $# -gt 0 ] && ! [[ "$(basename "$b")" == *"$1"* ]]; then continue; fi
  echo "== $(basename "$b")"
  "$b"
done
