#!/usr/bin/env bash
# Screen-saver mode (-screensaver) ends on the user's return: three small moves of the pointer
# keep it, the fourth ends it; a key ends it at once, and so does losing the focus, but not just
# after the display woke (a click then does).
# usage: RunScreenSaverMode.sh PROGRAM XDRIVER OUT
set -u
program=$1 xdriver=$2 out=$3
source "$(dirname "$0")/XSession.sh"
new_desktop_run "$out" 1280x1024 || exit 1
fresh_home "$out/home"

# run_saver NAME XDRIVER_STEPS...: the game in screen-saver mode, driven by the steps; it must end
# on its own with exit code 0.
run_saver() {
  local name=$1 rc
  shift
  SDL_VIDEODRIVER=x11 "$program" -screensaver >"$out/$name.log" 2>&1 &
  GAME_PID=$!
  # The pointer rests in the window before the game's window is there: where moves count from.
  if ! "$xdriver" --pid "$GAME_PID" 120 --settle 500 --sleep 3000 "$@"; then
    echo "FAIL: $name"
    cat "$out/$name.log"
    return 1
  fi
  wait "$GAME_PID"
  rc=$?
  GAME_PID=
  if [ "$rc" -ne 0 ]; then
    echo "FAIL: $name: exit code $rc"
    cat "$out/$name.log"
    return 1
  fi
  echo "$name: the screen saver ended, exit code 0"
}

run_saver moves --move 500,400 --move 503,401 --move 505,404 --running 1500 --move 508,406 --ended 180 || exit 1
run_saver key --key a --ended 180 || exit 1
run_saver unfocused --unfocus --ended 180 || exit 1
# The focus is then elsewhere: a click on the game's window ends it.
run_saver woken --saver-wake --unfocus --running 1500 --click 600,450 --ended 180 || exit 1
echo "PASSED: the screen saver ends on the fourth move, a key, a lost focus; not on what waking brings"
