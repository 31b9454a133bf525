# Sourced by the desktop test scripts: an X server of their own (Xvfb) on a free display,
# optionally with a light window manager (openbox), torn down when the script ends.

# What the script started (the game in GAME_PID, the X server, the window manager) goes with it
# when it ends, by a signal too. SIGKILL runs no trap: the game then ends by its own tie to its
# parent (a scripted run), the X server and window manager by the parent-death signal setpriv
# gives them.
trap stop_x EXIT

# fresh_home DIR: a new per-user home for the game (data, settings, runtime folders).
fresh_home() {
  rm -rf "$1"
  mkdir -p "$1/data" "$1/config" "$1/run"
  export XDG_DATA_HOME="$1/data" XDG_CONFIG_HOME="$1/config" XDG_RUNTIME_DIR="$1/run"
}

# start_x WIDTHxHEIGHT OUT_DIR: Xvfb on the first free display (on display ORVEL_TEST_DISPLAY
# when set, a number, for a machine whose displays are shared out); sets DISPLAY.
start_x() {
  local size=$1 out=$2
  rm -f "$out/display"
  setpriv --pdeathsig TERM Xvfb ${ORVEL_TEST_DISPLAY:+":$ORVEL_TEST_DISPLAY"} -displayfd 3 -screen 0 "${size}x24" \
    -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
  X_PID=$!
  for _ in $(seq 100); do
    if [ -s "$out/display" ]; then
      export DISPLAY=":$(head -n1 "$out/display")"
      return 0
    fi
    sleep 0.1
  done
  echo "Xvfb did not start: $(cat "$out/xvfb.log")" >&2
  return 1
}

# start_wm XDRIVER: openbox, waited for until it manages the screen.
start_wm() {
  setpriv --pdeathsig TERM openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  "$1" --wait-wm 20
}

stop_x() {
  [ -n "${GAME_PID:-}" ] && kill -KILL "$GAME_PID" 2>/dev/null
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
  [ -n "${X_PID:-}" ] && kill "$X_PID" 2>/dev/null
  wait 2>/dev/null
  return 0
}

# wait_for_file PATH SECONDS
wait_for_file() {
  local end=$((SECONDS + $2))
  while [ ! -e "$1" ]; do
    if [ $SECONDS -ge $end ]; then
      echo "$1 did not appear within $2 s" >&2
      return 1
    fi
    sleep 0.05
  done
}

# end_by_signal SIGNAL LIMIT_MS: sends the signal to GAME_PID and waits for its end; fails
# unless it ends with exit code 0 within the limit.
end_by_signal() {
  local signal=$1 limit=$2 start end rc
  start=$(date +%s%N)
  kill "-$signal" "$GAME_PID"
  wait "$GAME_PID"
  rc=$?
  end=$(date +%s%N)
  GAME_PID=
  ENDED_MS=$(((end - start) / 1000000))
  echo "the game ended $ENDED_MS ms after SIG$signal with exit code $rc"
  if [ "$rc" -ne 0 ]; then
    echo "FAIL: exit code $rc after SIG$signal" >&2
    return 1
  fi
  if [ "$ENDED_MS" -gt "$limit" ]; then
    echo "FAIL: the game took $ENDED_MS ms (more than $limit) to end after SIG$signal" >&2
    return 1
  fi
}

# settings_value NAME: the DWORD value NAME of the one settings file, as a number.
settings_value() {
  local file hex
  file=$(ls "$XDG_CONFIG_HOME"/*/settings.reg 2>/dev/null | head -n1)
  [ -n "$file" ] || { echo "no settings file" >&2; return 1; }
  hex=$(sed -n "s/^\"$1\"=dword:\([0-9a-fA-F]*\).*/\1/p" "$file" | tr -d '\r')
  [ -n "$hex" ] || { echo "no $1 in $file" >&2; return 1; }
  echo $((16#$hex))
}
