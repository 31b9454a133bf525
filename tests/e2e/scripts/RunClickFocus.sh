#!/usr/bin/env bash
# Without a window manager, a level that lost the keyboard focus pauses ("click to go on"); a
# click on the game's window gives the focus back, and the level goes on.
# usage: RunClickFocus.sh PROGRAM XDRIVER OUT
set -u
program=$1 xdriver=$2 out=$3
source "$(dirname "$0")/XSession.sh"
new_desktop_run "$out" 1280x1024 || exit 1
fresh_home "$out/home"

# The first level from the first start, past its start dialog (four portions of the first food).
SDL_VIDEODRIVER=x11 "$program" --script \
  "visible btnClickHere; click btnClickHere; screen 1; dialog 103; type Ann; enter; nodialog 103; \
click btnStart; screen 2; dialog 117; tutnext; frames 10; clickat 660,425; frames 5; clickat 660,425; frames 5; \
clickat 660,425; frames 5; clickat 660,425; frames 5; click btnStart; nodialog 117; frames 50; \
shot $out/playing.png" >"$out/game.log" 2>&1 &
GAME_PID=$!

# The click lands on the level's top edge, where nothing of the level takes it.
if ! "$xdriver" --pid "$GAME_PID" 240 --wait-file "$out/playing.png" 400 --settle 300 --info \
    --capture "$out/x-playing.png" --unfocus --sleep 2500 --capture "$out/x-paused.png" \
    --click 512,4 --focused 120 --sleep 2500 --capture "$out/x-again.png"; then
  echo "FAIL: a click did not bring the paused level back"
  cat "$out/game.log"
  exit 1
fi
end_by_signal TERM 30000 3000 || { cat "$out/game.log"; exit 1; }
echo "PASSED: a click brings the level back"
