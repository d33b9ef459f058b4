# Shared by the end-to-end tests: a private X display of their own with a
# window manager on it, and everything removed again on exit. Source it;
# it gives $work, $pids, fail, wait_for and start_x11.

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# fail MESSAGE: ends the test, with what the program printed.
fail() {
  echo "FAIL: $*" >&2
  [[ -f $work/program.log ]] && cat "$work/program.log" >&2
  exit 1
}

# wait_for SECONDS COMMAND...: retries COMMAND until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# start_x11 SCREEN: an Xvfb screen of that size (say 1280x1024x24) with
# openbox on it, so that frames, Alt+F4 and focus are real. Xvfb picks a
# free display number and writes it to fd 3.
start_x11() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=:$(head -1 "$work/display")
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 20 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start"
}
