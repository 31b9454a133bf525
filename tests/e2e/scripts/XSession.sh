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

# new_desktop_run OUT_DIR WIDTHxHEIGHT: an empty OUT_DIR and an X server of that size, for a
# game without sound; the X11 client libraries keep allocations until exit, so no leak report.
new_desktop_run() {
  rm -rf "$1"
  mkdir -p "$1"
  export SDL_AUDIODRIVER=dummy
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
  start_x "$2" "$1"
}

# start_x WIDTHxHEIGHT OUT_DIR: Xvfb on the first free display (on display ORVEL_TEST_DISPLAY
# when set, a number, for a machine whose displays are shared out); sets DISPLAY. The server writes
# its number once it takes clients, which may take long on a busy machine: the wait ends when the
# number is there or the server has gone (two minutes only stop a server that hangs). It does not
# reset when its last client leaves: a resetting server turns away a client that comes meanwhile.
start_x() {
  local size=$1 out=$2 end=$((SECONDS + 120))
  rm -f "$out/display"
  setpriv --pdeathsig TERM Xvfb ${ORVEL_TEST_DISPLAY:+":$ORVEL_TEST_DISPLAY"} -displayfd 3 -screen 0 "${size}x24" \
    -nolisten tcp -noreset 3>"$out/display" >"$out/xvfb.log" 2>&1 &
  X_PID=$!
  until grep -q '^[0-9][0-9]*$' "$out/display" 2>/dev/null; do
    if ! kill -0 "$X_PID" 2>/dev/null || [ $SECONDS -ge $end ]; then
      echo "Xvfb did not start: $(cat "$out/xvfb.log")" >&2
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$out/display")"
}

# start_wm XDRIVER: openbox, waited for until it manages the screen (two minutes only stop one that
# hangs).
start_wm() {
  setpriv --pdeathsig TERM openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  "$1" --wait-wm 120
}

stop_x() {
  [ -n "${GAME_PID:-}" ] && kill -KILL "$GAME_PID" 2>/dev/null
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
  [ -n "${X_PID:-}" ] && kill "$X_PID" 2>/dev/null
  wait 2>/dev/null
  return 0
}

# wait_for_file PATH SECONDS: until the file is there; the seconds only stop a run that hangs.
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

# cpu_ticks PID [CHILDREN]: the processor time the process has used so far (all its threads), or
# with CHILDREN that of its children it has waited for, in clock ticks.
cpu_ticks() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # The fields after the name: the state is the first, user and system time the 12th and 13th,
  # the waited children's the 14th and 15th.
  read -r -a fields <<<"${stat##*) }"
  if [ -n "${2:-}" ]; then
    echo $((fields[13] + fields[14]))
  else
    echo $((fields[11] + fields[12]))
  fi
}

# wait_for_line FILE TEXT SECONDS: waits until TEXT stands in FILE (SECONDS only stop a wait for
# what never comes).
wait_for_line() {
  local end=$((SECONDS + $3))
  while ! grep -q "$2" "$1" 2>/dev/null; do
    if [ $SECONDS -ge $end ]; then
      echo "FAIL: \"$2\" did not appear in $1 within $3 s"
      return 1
    fi
    sleep 0.2
  done
}

# end_by_signal SIGNAL WALL_MS CPU_MS: sends the signal to GAME_PID and waits for its end; fails
# unless it ends with exit code 0, having used at most CPU_MS of processor time after the signal
# (the game's own measure of the work its end took, which a busy machine does not stretch) and
# within WALL_MS (the end the user waits for, with room for the sanitizers and a machine busy on
# every core).
end_by_signal() {
  local signal=$1 wall_limit=$2 cpu_limit=$3 start end rc ticks_before children_before children_after
  ticks_before=$(cpu_ticks "$GAME_PID") || { echo "FAIL: the game had ended before SIG$signal" >&2; return 1; }
  # $$ is this shell, also in the command substitutions.
  children_before=$(cpu_ticks $$ children)
  start=$(date +%s%N)
  kill "-$signal" "$GAME_PID"
  wait "$GAME_PID"
  rc=$?
  end=$(date +%s%N)
  children_after=$(cpu_ticks $$ children)
  GAME_PID=
  ENDED_MS=$(((end - start) / 1000000))
  ENDED_CPU_MS=$(((children_after - children_before - ticks_before) * 1000 / $(getconf CLK_TCK)))
  echo "the game ended $ENDED_MS ms after SIG$signal, using $ENDED_CPU_MS ms of processor time, with exit code $rc"
  if [ "$rc" -ne 0 ]; then
    echo "FAIL: exit code $rc after SIG$signal" >&2
    return 1
  fi
  if [ "$ENDED_CPU_MS" -gt "$cpu_limit" ]; then
    echo "FAIL: the game's end after SIG$signal took $ENDED_CPU_MS ms of processor time (more than $cpu_limit)" >&2
    return 1
  fi
  if [ "$ENDED_MS" -gt "$wall_limit" ]; then
    echo "FAIL: the game took $ENDED_MS ms (more than $wall_limit) to end after SIG$signal" >&2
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
