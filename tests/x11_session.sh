# SPDX-License-Identifier: MIT
# Shared by the end-to-end tests: a private X display of their own with a
# window manager on it, and everything removed again on exit, and the
# helpers that find windows and read their pixels. Source it; it gives
# $work, $pids, fail, wait_for, start_x11, shown_window, activate, frame_of,
# client_geometry, ends_within, grab_window, pixel, crop and shows_colour.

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

# shown_window NAME [SECONDS]: waits for a shown window titled exactly NAME
# and prints its id; fails (returns 1) when none comes.
shown_window() {
  wait_for "${2:-30}" xdotool search --onlyvisible --name "^$1\$" || return 1
  xdotool search --onlyvisible --name "^$1\$" | head -1
}

# activate WINDOW: asks the window manager to activate the window and waits
# until it is the active one.
activate() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  wait_for 10 bash -c "[[ \$(xdotool getactivewindow) == $1 ]]"
}

# frame_of WINDOW: the window manager's frame around a client window.
frame_of() { xwininfo -id "$1" -tree | awk '/Parent window id/{print $4}'; }

# client_geometry WINDOW: "x,y,width,height" of the window on the screen.
client_geometry() {
  xwininfo -id "$1" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2}
                               /^ *Width/{w=$2} /^ *Height/{h=$2}
                               END{gsub(/ /,"",x); gsub(/ /,"",y); gsub(/ /,"",w); gsub(/ /,"",h)
                                   print x","y","w","h}'
}

# ends_within SECONDS PID: waits for the process to end; returns 124 if it
# is still running at the deadline, else its exit code.
ends_within() {
  local deadline=$((SECONDS + $1)) status=0
  while kill -0 "$2" 2>/dev/null; do
    ((SECONDS < deadline)) || return 124
    sleep 0.1
  done
  wait "$2" || status=$?
  return "$status"
}

# grab_window WINDOW FILE: the window's client area as an image.
grab_window() { import -window "$1" "$2"; }

# pixel FILE X Y: the colour at (X, Y) of an image, as "srgb(r,g,b)".
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# crop FILE GEOMETRY OUT: the part WIDTHxHEIGHT+X+Y of an image, as raw
# pixels that cmp can compare.
crop() { convert "$1" -crop "$2" +repage "$3"; }

# shows_colour FILE GEOMETRY NAME...: whether that part of the image holds a
# pixel of the colour, under any of its names ("srgb(0,128,0)", "#008000").
shows_colour() {
  local file=$1 region=$2 names=()
  shift 2
  for name in "$@"; do names+=(-e "$name"); done
  convert "$file" -crop "$region" +repage -format %c histogram:info: | grep -qF "${names[@]}"
}
