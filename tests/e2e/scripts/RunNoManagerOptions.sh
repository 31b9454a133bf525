#!/usr/bin/env bash
# Without a window manager full screen is refused: the first start runs in a window and its
# Options dialog offers no full screen, and so must every later start, which begins in a window
# and so never asks for full screen itself. The refused request leaves the window where a window
# without a place of its own stands.
# usage: RunNoManagerOptions.sh PROGRAM XDRIVER OUT
set -u
program=$1 xdriver=$2 out=$3
source "$(dirname "$0")/XSession.sh"
new_desktop_run "$out" 1280x1024 || exit 1
fresh_home "$out/home"

# run_once N STEPS: the game runs the steps, then checks the Options rows and ends.
# The window's place is written to place-N.log.
run_once() {
  local n=$1 steps=$2
  SDL_VIDEODRIVER=x11 "$program" --script "$steps; click btnOptions; dialog 102; shot $out/options-$n.png; \
hidden txtFullscreen; hidden btnFullscreen; click btnOk; nodialog 102; quit" >"$out/game-$n.log" 2>&1 &
  GAME_PID=$!
  "$xdriver" --pid "$GAME_PID" 120 --settle 300 --info >"$out/place-$n.log" 2>&1
  wait "$GAME_PID"
  local rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "FAIL: start $n (exit code $rc): its Options dialog offers full screen, or its script failed"
    grep -i "orvel:\|script\|full screen" "$out/game-$n.log" | tail -5
    return 1
  fi
}

run_once 1 "visible btnClickHere; click btnClickHere; screen 1; dialog 103; type Ann; enter; nodialog 103" || exit 1
# The first start asked for full screen; refused, it left a window where a window without a place
# of its own stands: centred across the 1280 x 1024 screen, at 0.382 of the free height.
if ! grep -q "window 1024x768 at 128,97" "$out/place-1.log"; then
  echo "FAIL: the first start's window did not stand at 128,97:"
  cat "$out/place-1.log"
  exit 1
fi
run_once 2 "visible btnClickHere; click btnClickHere; screen 1" || exit 1
run_once 3 "visible btnClickHere; click btnClickHere; screen 1" || exit 1
echo "PASSED: no start offers full screen without a window manager"
