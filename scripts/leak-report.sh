#!/usr/bin/env bash
# Builds the leak-report build (ORVEL_LEAK_REPORT: the program's allocations are recorded and
# what is still held at exit is written to "mem_leaks.txt" in its working folder) and checks it:
# a program with an injected leak and a short headless run of the game. Apart from the test
# command, whose builds belong to the sanitizers. Usage: scripts/leak-report.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/leak
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_LEAK_REPORT=ON \
  -DORVEL_BUILD_BENCH=OFF -DORVEL_BUILD_FUZZ=OFF
cmake --build "$build" -j "$(nproc)" --target orvel leak_report_program
ctest --test-dir "$build" --output-on-failure -R '^e2e_leak_report$'
echo "the game's report: $build/mem_leaks.txt"
