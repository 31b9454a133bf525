#!/usr/bin/env bash
# The long check the test command does not run: the whole game, all forty levels, played headless
# by the seeded whole-game player (tools/gameplayer) from the first start to the high-score table
# after the closing scene, in a fresh per-user home. It runs in lockstep with the loading thread, so
# that a seed gives the same run every time and a failure can be run again as it happened; a stuck
# guest is reported with what its wait hangs on (state, wish, position, table and seat, the
# waiter's task for it, the tables and who claims them). It prints per level the grade, score, money,
# the minigames met, the resident memory, the heap in use (the pictures' pixels and textures apart)
# and the CPU time per played minute, then the idle program's CPU time, and fails when the player
# fails (a stuck character, a level that does not end, an error box), a sanitizer reports, or the
# heap leaks: after the forty levels the player plays the last level of each episode again, in four
# passes that each start from the same draws, and the run fails when after the second pass the
# heap outside the pictures grew by more than half a kilobyte a replayed level (a healthy run: 0.1
# to 0.15; a kilobyte held a level on purpose, --leak-per-level 1: 1.17). Over the levels themselves it
# grows wherever one brings something first seen (a guest, a goal's icon, a minigame's files), so it
# is measured where nothing is new. The pictures are caches that fill as more of the game is seen
# (the level-scale copies of each sprite met, the textures within their budget) and level off, so
# they are printed, not bounded. Then it replays the checked-in recording of the first episode and
# fails unless the replay ends where the recording did.
#
#   scripts/long-check.sh [BUILD_DIR] [SEED] [LEVELS] [PLAYER OPTION...]
#
# BUILD_DIR defaults to build/release, configured as a Release build when it does not exist; an
# existing sanitizer build (build/asan) may be named instead. LEVELS > 0 stops the run after that
# many won levels (0, the default: the whole game). Further options go to the whole-game player
# (--leak-per-level 1 holds a kilobyte more after each level, a leak the check must catch). CPU
# figures are meant for a Release build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seed=${2:-1}
levels=${3:-0}
shift $(($# < 3 ? $# : 3))
if [ ! -f "$build/CMakeCache.txt" ]; then
  # As the run and benchmark scripts: GCC 12 warns falsely (-Wrestrict) at -O3 in string code.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_BUILD_FUZZ=OFF
fi
cmake --build "$build" -j "$(nproc)" --target gameplayer sample_data

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run"
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The heap's figures are the C library's in a Release build and AddressSanitizer's count of the
# bytes asked for (its quarantine of freed blocks apart) in a sanitizer build.
limits=(--replays 4 --max-repeat-growth 0.5)
shots="$(cd "$build" && pwd)/long-check"
mkdir -p "$shots"
start=$(date +%s)
status=0
"$build/tools/gameplayer/gameplayer" --seed "$seed" --levels "$levels" --lockstep --idle-frames 600 --shots "$shots" "${limits[@]}" "$@" "-changedir=$(cd "$build" && pwd)" ||
  status=$?
# The first episode as the recorder saw it (a new player, its ten levels, the map and the shop
# between them) replayed in a fresh home: it must end where its recording ended. The test command
# replays the first three levels only.
replay=0
cmake -DPROGRAM="$build/tools/gameplayer/gameplayer" "-DROOT=$(cd "$build" && pwd)" -DHOME_DIR="$home/replay" \
  -DSHOTS="$shots/replay" -DDEMO=tests/e2e/data/first-episode.dmo -DEXPECTED=tests/e2e/data/first-episode.txt \
  -DLEVELS=10 -P tests/e2e/scripts/RunWholeGameReplay.cmake >"$shots/replay.log" 2>&1 || replay=$?
grep -E "^(-- profile|updates)" "$shots/replay.log" || true
echo "first episode replayed: exit $replay (log: $shots/replay.log)"
[ "$replay" -eq 0 ] || status=1
echo "long check: exit $status after $(($(date +%s) - start)) s"
exit "$status"
