#!/usr/bin/env bash
# Runs a command on an X server of its own, as xvfb-run does with the options the window tests give
# it (-a, -s "SERVER ARGS"), but on the display number the server picks itself (-displayfd), so
# servers started side by side never take the same number. The exit status is the command's (128 +
# the signal when a signal ended it), or 1 with "Xvfb failed to start" when no server came up.
# usage: XvfbRun.sh [-a | -n NUMBER] [-s "SERVER ARGS"] COMMAND...
set -u
server_args=()
display=()
while [ $# -gt 0 ]; do
  case "$1" in
    -a) shift ;;
    -n) display=(":$2"); shift 2 ;;
    -s) read -r -a server_args <<<"$2"; shift 2 ;;
    *) break ;;
  esac
done
work=$(mktemp -d "${TMPDIR:-/tmp}/xvfbrun.XXXXXX") || exit 1
server=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap stop_server EXIT
# The server goes with this script even when it is killed (the parent-death signal); it does not
# reset when its last client leaves (a resetting server turns away a client that comes meanwhile).
setpriv --pdeathsig TERM Xvfb "${display[@]}" -displayfd 3 "${server_args[@]}" -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
server=$!
# The number is written once the server takes clients, which may take long on a busy machine: the
# wait ends when it is there or the server has gone (two minutes only stop a server that hangs).
end=$((SECONDS + 120))
until grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; do
  if ! kill -0 "$server" 2>/dev/null || [ $SECONDS -ge $end ]; then
    echo "Xvfb failed to start: $(cat "$work/xvfb.log")" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(head -n1 "$work/display")" "$@"
status=$?
exit $status
