#!/usr/bin/env bash
# The game as a person meets it on an X screen of the given size, with or without a window
# manager, driven by real X input (XTest): a fresh start (full screen asked for) reaches the main
# menu by a click on "Start!" where it is drawn; captures of the window's client area show the
# whole picture (compared with the headless frames of the same screens and with the game's own
# screenshot), and SIGTERM ends it cleanly.
# usage: RunDesktop.sh PROGRAM XDRIVER OUT WIDTHxHEIGHT wm|nowm REFERENCES
#        RunDesktop.sh PROGRAM reference REFERENCES   (makes the headless frames once for all)
set -u
program=$1
export SDL_AUDIODRIVER=dummy
source "$(dirname "$0")/XSession.sh"
if [ "$2" = reference ]; then
  # The headless frames of the loading screen with its button and of the main menu.
  refs=$3
  rm -rf "$refs"
  mkdir -p "$refs"
  fresh_home "$refs/home"
  SDL_VIDEODRIVER=dummy timeout 400 "$program" --headless --nosound --script \
    "visible btnClickHere; frames 50; shot $refs/loading.png; click btnClickHere; screen 1; frames 50; shot $refs/menu.png; quit" \
    >"$refs/headless.log" 2>&1 || { echo "FAIL: the headless run failed"; cat "$refs/headless.log"; exit 1; }
  exit 0
fi
xdriver=$2 out=$3 size=$4 wm=$5 refs=$6
rm -rf "$out"
mkdir -p "$out"
# The X11 client libraries keep allocations until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

start_x "$size" "$out" || exit 1
if [ "$wm" = wm ]; then
  start_wm "$xdriver" || exit 1
fi

fresh_home "$out/home"
SDL_VIDEODRIVER=x11 "$program" --script \
  "visible btnClickHere; frames 40; shot $out/self-loading.png; screen 1; frames 40; shot $out/self-menu.png" \
  >"$out/game.log" 2>&1 &
GAME_PID=$!

# btnClickHere lies at (402, 684), 220 x 64, in the 1024 x 768 picture.
if ! "$xdriver" --pid "$GAME_PID" 240 --wait-file "$out/self-loading.png" 240 --settle 300 --info \
    --capture "$out/x-loading.png" --compare "$out/x-loading.png" "$refs/loading.png" \
    --same "$out/x-loading.png" "$out/self-loading.png" \
    --click 512,716 --wait-file "$out/self-menu.png" 240 --sleep 200 \
    --capture "$out/x-menu.png" --compare "$out/x-menu.png" "$refs/menu.png" \
    --same "$out/x-menu.png" "$out/self-menu.png"; then
  echo "FAIL: the desktop run on $size ($wm) did not go as a person would see it"
  cat "$out/game.log"
  exit 1
fi
end_by_signal TERM 30000 3000 || { cat "$out/game.log"; exit 1; }
in_progress=$(settings_value InProgress) || exit 1
if [ "$in_progress" != 0 ]; then
  echo "FAIL: InProgress is $in_progress after SIGTERM"
  exit 1
fi
echo "PASSED: $size $wm"
