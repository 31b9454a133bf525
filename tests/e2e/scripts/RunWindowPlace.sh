#!/usr/bin/env bash
# The window keeps its place from start to start under a window manager: a player switches to a
# window in the Options dialog, and every later start (in a window) shows it where it was.
# usage: RunWindowPlace.sh PROGRAM XDRIVER OUT
set -u
program=$1 xdriver=$2 out=$3
source "$(dirname "$0")/XSession.sh"
new_desktop_run "$out" 1280x1024 || exit 1
start_wm "$xdriver" || exit 1
fresh_home "$out/home"

# run_once N STEPS: the game runs the script steps and a shot; once the window stands still its
# client area's place goes into place-N; SIGTERM then ends the game, which keeps that place.
run_once() {
  local n=$1 steps=$2
  SDL_VIDEODRIVER=x11 "$program" --script "$steps; shot $out/shot-$n.png" >"$out/game-$n.log" 2>&1 &
  GAME_PID=$!
  if ! "$xdriver" --pid "$GAME_PID" 240 --wait-file "$out/shot-$n.png" 240 --settle 500 --info \
      --place "$out/place-$n"; then
    echo "FAIL: start $n did not show its window"
    cat "$out/game-$n.log"
    return 1
  fi
  end_by_signal TERM 30000 3000 || { cat "$out/game-$n.log"; return 1; }
}

run_once 1 "visible btnClickHere; click btnClickHere; screen 1; dialog 103; type Ann; enter; nodialog 103; \
click btnOptions; dialog 102; click btnFullscreen; frames 20; click btnOk; nodialog 102; frames 20" || exit 1
run_once 2 "visible btnClickHere; frames 20" || exit 1
run_once 3 "visible btnClickHere; frames 20" || exit 1
first=$(cat "$out/place-1") second=$(cat "$out/place-2") third=$(cat "$out/place-3")
echo "the window's client area stood at $first, then $second, then $third"
if [ "$first" != "$second" ] || [ "$second" != "$third" ]; then
  echo "FAIL: the window moved from start to start"
  exit 1
fi
echo "PASSED: the window keeps its place"
