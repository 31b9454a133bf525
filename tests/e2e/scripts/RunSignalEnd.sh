#!/usr/bin/env bash
# SIGTERM and SIGINT end the game as its close button does, in every mode: exit code 0, the
# loop ended (its exit statistics printed), the settings saved with InProgress 0, and promptly: the
# end takes at most CPU_MS of the game's processor time (a second; a sanitizer build gets more),
# and at most WALL_MS on the clock (room for the sanitizers and a machine busy on every core).
# usage: RunSignalEnd.sh PROGRAM OUT MODE SIGNAL WALL_MS CPU_MS
#   MODE: headless-nosound, headless-sound or window (a window on an X server of its own, with sound)
set -u
program=$1 out=$2 mode=$3 signal=$4 wall_limit=$5 cpu_limit=$6
source "$(dirname "$0")/XSession.sh"
rm -rf "$out"
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
fresh_home "$out/home"
script="visible btnClickHere; frames 5; shot $out/ready.png"
case "$mode" in
  headless-nosound) SDL_VIDEODRIVER=dummy "$program" --headless --nosound --script "$script" >"$out/game.log" 2>&1 & ;;
  headless-sound) SDL_VIDEODRIVER=dummy "$program" --headless --script "$script" >"$out/game.log" 2>&1 & ;;
  window)
    start_x 1024x768 "$out" || exit 1
    SDL_VIDEODRIVER=x11 "$program" --script "$script" >"$out/game.log" 2>&1 &
    ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac
GAME_PID=$!
wait_for_file "$out/ready.png" 300 || { cat "$out/game.log"; exit 1; }
# The run stands on its loading screen with the "Start!" button: the first load is done.
end_by_signal "$signal" "$wall_limit" "$cpu_limit" || { cat "$out/game.log"; exit 1; }
in_progress=$(settings_value InProgress) || { cat "$out/game.log"; exit 1; }
if [ "$in_progress" != 0 ]; then
  echo "FAIL: InProgress is $in_progress after SIG$signal ($mode)"
  exit 1
fi
grep -q "^Update Count" "$out/game.log" || { echo "FAIL: no exit statistics: the run did not end its loop"; cat "$out/game.log"; exit 1; }
echo "PASSED: $mode SIG$signal"
