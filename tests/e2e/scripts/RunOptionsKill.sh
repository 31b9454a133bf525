#!/usr/bin/env bash
# The Options dialog's OK puts the settings file and the player file on disk at once: a game
# killed (SIGKILL, no chance to save) right after OK keeps the new music volume in both.
# usage: RunOptionsKill.sh PROGRAM OUT
set -u
program=$1 out=$2
source "$(dirname "$0")/XSession.sh"
rm -rf "$out"
mkdir -p "$out"
fresh_home "$out/home"
SDL_VIDEODRIVER=dummy "$program" --headless --nosound --script \
  "visible btnClickHere; click btnClickHere; screen 1; dialog 103; type Ann; enter; nodialog 103; click btnOptions; dialog 102; drag progMusic 0.1; frames 5; click btnOk; nodialog 102; shot $out/closed.png" \
  >"$out/game.log" 2>&1 &
GAME_PID=$!
wait_for_file "$out/closed.png" 300 || { cat "$out/game.log"; exit 1; }
kill -KILL "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
GAME_PID=
music=$(settings_value MusicVolume) || exit 1
if [ "$music" != 10 ]; then
  echo "FAIL: settings.reg holds MusicVolume $music, not the 10 chosen before OK"
  exit 1
fi
# profile.dat: after its 48-byte header the player's record, its music volume a little-endian
# float at record offset 44.
profile=$(ls "$XDG_DATA_HOME"/*/profile.dat 2>/dev/null | head -n1)
[ -n "$profile" ] || { echo "FAIL: no profile.dat"; exit 1; }
bytes=$(od -An -tx1 -j 92 -N 4 "$profile" | tr -d ' \n')
if [ "$bytes" != "cdcccc3d" ]; then
  echo "FAIL: profile.dat holds the music volume bytes $bytes, not 0.1 (cdcccc3d)"
  exit 1
fi
echo "PASSED: the Options change outlived SIGKILL"
