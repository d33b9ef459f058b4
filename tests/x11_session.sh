# SPDX-License-Identifier: MIT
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
  local log
  for log in program xvfb openbox; do
    [[ -s $work/$log.log ]] && { echo "--- $log:" >&2; cat "$work/$log.log" >&2; }
  done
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
# free display number and writes it to fd 3. When many servers start at
# once, a display now and then refuses its first client; then the pair is
# started afresh.
start_x11() {
  local attempt xvfb wm
  for attempt in 1 2 3; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    pids+=("$xvfb")
    if wait_for 20 test -s "$work/display"; then
      export DISPLAY=:$(head -1 "$work/display")
      if wait_for 10 xdpyinfo; then
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        wm=$!
        pids+=("$wm")
        wait_for 20 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' && return 0
        kill "$wm" 2>/dev/null || true
      fi
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  done
  fail "no X server with a window manager"
}
