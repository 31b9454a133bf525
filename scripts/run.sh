#!/usr/bin/env bash
# Builds the game and starts it on the sample data set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_BUILD_TESTS=OFF \
  -DORVEL_BUILD_BENCH=OFF -DORVEL_BUILD_FUZZ=OFF
# CMAKE_BUILD_PARALLEL_LEVEL limits the build's jobs (default: one per processor).
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
exec "$build/orvel" "$@"
