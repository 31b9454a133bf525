#!/usr/bin/env bash
# The idle pause of a game in a window follows the desktop's own screen saver. The X server's
# saver is set to start after 3 s. As SDL keeps it from starting, the game never pauses: after
# IDLE seconds without input it still animates. Where SDL is told to let it start, the game pauses
# about a second after the last input and goes on at the next move of the pointer.
# usage: RunIdlePause.sh PROGRAM XDRIVER OUT IDLE_SECONDS
set -u
program=$1 xdriver=$2 out=$3 idle=$4
source "$(dirname "$0")/XSession.sh"
new_desktop_run "$out" 1280x1024 || exit 1
fresh_home "$out/home"

# No input after the way to the main menu (which animates): the screen saver SDL keeps off never
# makes the game pause.
SDL_VIDEODRIVER=x11 "$program" --script "visible btnClickHere; click btnClickHere; screen 1; dialog 103; type Ann; \
enter; nodialog 103; frames 20; shot $out/menu.png; frames 100000000" >"$out/kept-off.log" 2>&1 &
GAME_PID=$!
# Set while the game is connected: the server forgets its settings when its last client goes.
if ! "$xdriver" --pid "$GAME_PID" 120 --saver 3 --wait-file "$out/menu.png" 240 --settle 300 --sleep "$((idle * 1000))" \
    --capture "$out/idle-1.png"; then
  cat "$out/kept-off.log"
  exit 1
fi
# The menu animates: a later picture differs, however slowly a busy machine draws it (a minute
# of pictures a second apart only stops a window that stands still).
moved=no
for _ in $(seq 60); do
  "$xdriver" --pid "$GAME_PID" 120 --sleep 1000 --capture "$out/idle-2.png" >/dev/null || exit 1
  if ! cmp -s "$out/idle-1.png" "$out/idle-2.png"; then
    moved=yes
    break
  fi
done
if [ "$moved" = no ]; then
  echo "FAIL: after $idle s without input the window stood still"
  exit 1
fi
if grep -q "the game pauses" "$out/kept-off.log"; then
  echo "FAIL: the game paused for a screen saver that does not start"
  cat "$out/kept-off.log"
  exit 1
fi
end_by_signal TERM 30000 3000 || { cat "$out/kept-off.log"; exit 1; }
grep -E "^(Seconds|Update Count)" "$out/kept-off.log"

# SDL lets the desktop's saver start: the game pauses ahead of it, and input ends the pause.
SDL_VIDEO_ALLOW_SCREENSAVER=1 SDL_VIDEODRIVER=x11 "$program" >"$out/allowed.log" 2>&1 &
GAME_PID=$!
if ! "$xdriver" --pid "$GAME_PID" 120 --saver 3 --settle 300; then
  cat "$out/allowed.log"
  exit 1
fi
wait_for_line "$out/allowed.log" "the game pauses" 240 || { cat "$out/allowed.log"; exit 1; }
# Without input the pause holds, the server's saver showing or not.
sleep 4
if grep -q "the idle pause ends" "$out/allowed.log"; then
  echo "FAIL: the idle pause ended without input"
  cat "$out/allowed.log"
  exit 1
fi
"$xdriver" --pid "$GAME_PID" 120 --move 300,300 --move 320,310 || exit 1
wait_for_line "$out/allowed.log" "the idle pause ends" 240 || { cat "$out/allowed.log"; exit 1; }
end_by_signal TERM 30000 3000 || { cat "$out/allowed.log"; exit 1; }
echo "PASSED: no pause while the desktop's saver is kept off; a pause ahead of one that starts, ended by input"
