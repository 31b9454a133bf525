#!/usr/bin/env bash
# An engine dialog being dragged shows the open hand: the engine's test application opens its
# dialog, the pointer takes it by its top and moves it, and the X server's cursor is then the
# application's 32 x 32 open hand with its hot spot at (15, 10); let go, the arrow is back.
# usage: RunDragCursor.sh PROGRAM XDRIVER OUT
set -u
program=$1 xdriver=$2 out=$3
source "$(dirname "$0")/XSession.sh"
new_desktop_run "$out" 1280x1024 || exit 1
fresh_home "$out/home"

SDL_VIDEODRIVER=x11 "$program" --engine-test --nosound --dialog-at 5 >"$out/game.log" 2>&1 &
GAME_PID=$!
# The 640 x 480 picture's dialog stands at (160, 96), 320 wide: its top edge, in the 1024 x 768
# coordinates of the steps, is taken at (512, 160) and moved by (48, 32).
wait_for_line "$out/game.log" "dialog opened" 240 || { cat "$out/game.log"; exit 1; }
if ! "$xdriver" --pid "$GAME_PID" 120 --settle 500 --move 512,170 --press 512,160 --move 530,170 \
    --move 560,192 --capture "$out/dragging.png" --cursor 32,32,15,10 "$out/drag-cursor.png" --release \
    --move 570,200; then
  echo "FAIL: a dragged dialog did not show the open hand"
  cat "$out/game.log"
  exit 1
fi
end_by_signal TERM 30000 3000 || { cat "$out/game.log"; exit 1; }
echo "PASSED: a dragged dialog shows the open hand"
