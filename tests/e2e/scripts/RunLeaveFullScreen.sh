#!/usr/bin/env bash
# Under a window manager the Options dialog's full-screen box switches full screen off and on
# again, each by a real click: the system pointer stays where the click left it both ways (it
# used to jump with the new window's place, out of the window and off the box).
# usage: RunLeaveFullScreen.sh PROGRAM XDRIVER OUT
set -u
program=$1 xdriver=$2 out=$3
source "$(dirname "$0")/XSession.sh"
new_desktop_run "$out" 1920x1080 || exit 1
start_wm "$xdriver" || exit 1
fresh_home "$out/home"

# The first start goes full screen; its script stops with the Options dialog shown.
SDL_VIDEODRIVER=x11 "$program" --script "visible btnClickHere; click btnClickHere; screen 1; dialog 103; type Ann; \
enter; nodialog 103; click btnOptions; dialog 102; shot $out/options.png" >"$out/game.log" 2>&1 &
GAME_PID=$!

# 614,474 is the middle of the full-screen box in the 1024 x 768 picture.
"$xdriver" --pid "$GAME_PID" 120 --wait-file "$out/options.png" 120 --settle 500 --info \
  --click 614,474 --size 1024x768 --info --pointer-stays --capture "$out/window.png" \
  --click 614,474 --size 1920x1080 --info --pointer-stays --capture "$out/fullscreen.png" >"$out/xdriver.log" 2>&1
rc=$?
cat "$out/xdriver.log"
windows=$(grep -c "window 1024x768" "$out/xdriver.log")
screens=$(grep -c "window 1920x1080" "$out/xdriver.log")
if [ "$rc" -ne 0 ] || [ "$windows" -lt 1 ] || [ "$screens" -lt 2 ]; then
  echo "FAIL: the pointer moved when the game left or took full screen (or the mode did not change)"
  cat "$out/game.log"
  exit 1
fi
end_by_signal TERM 30000 3000 || { cat "$out/game.log"; exit 1; }
echo "PASSED: the pointer stays where the player left it"
