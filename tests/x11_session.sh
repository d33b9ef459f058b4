# SPDX-License-Identifier: MIT
# Shared by the end-to-end tests: a private X display of their own with a
# window manager on it, everything removed again on exit, and the helpers
# that wait for a window's state, send it keys and read its pixels. Source
# it; see each function for what it gives.
#
# Every step waits for the state it needs (the window shown, managed by the
# window manager, focused) with generous deadlines, never for a fixed time:
# on a loaded machine each of these can take seconds.
#
# A failing check says what it expected and what it got, keeps a picture of
# the whole screen at that moment in $E2E_FAILURE_SHOT (the test sets it to
# a file in the build folder) and prints the logs of the program, the X
# server and the window manager, the lines known to be harmless marked so.

work=$(mktemp -d)
pids=()
cleanup() {
  # Only those still running: the id of one that has ended and been reaped
  # may already be another process's on a busy machine.
  local running pid
  running=" $(jobs -rp | tr '\n' ' ') "
  for pid in "${pids[@]}"; do
    [[ $running == *" $pid "* ]] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
[[ -z ${E2E_FAILURE_SHOT:-} ]] || rm -f "$E2E_FAILURE_SHOT"

# The logs a failure shows, each $work/NAME.log; a test may add its own.
logs=(program xvfb openbox)
# Lines of the logs that come on every healthy run.
harmless_lines=(
  # Xvfb -displayfd tries display numbers that other servers hold first.
  'server already running'
  'SocketCreateListener() failed'
  # The keyboard map names keys no keyboard here has.
  'XKEYBOARD keymap compiler (xkbcomp) reports'
  'Could not resolve keysym'
  'Errors from xkbcomp are not fatal'
  # openbox without the Debian menu generated.
  'Unable to find a valid menu file'
  # Qt with no session of a desktop around.
  'XDG_RUNTIME_DIR not set'
)

# show_log NAME: the log, each harmless line marked as such.
show_log() {
  local line pattern mark
  echo "--- $1 log (lines marked \"harmless:\" come on every healthy run):" >&2
  while IFS= read -r line || [[ -n $line ]]; do
    mark=
    for pattern in "${harmless_lines[@]}"; do
      [[ $line == *"$pattern"* ]] && mark='harmless: ' && break
    done
    printf '  %s%s\n' "$mark" "$line" >&2
  done <"$work/$1.log"
}

# fail MESSAGE: ends the test, with a picture of the screen and the logs.
fail() {
  echo "FAIL: $*" >&2
  if [[ -n ${E2E_FAILURE_SHOT:-} && -n ${DISPLAY:-} ]] &&
    import -window root "$E2E_FAILURE_SHOT" 2>/dev/null; then
    echo "the screen at the failure: $E2E_FAILURE_SHOT" >&2
  fi
  local log
  for log in "${logs[@]}"; do
    [[ -s $work/$log.log ]] && show_log "$log"
  done
  exit 1
}

# check WHAT EXPECTED GOT: fails unless the two are the same.
check() {
  [[ $3 == "$2" ]] || fail "$1: expected $2, got $3"
}

# wait_for SECONDS COMMAND...: retries COMMAND until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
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
    if wait_for 30 test -s "$work/display"; then
      export DISPLAY=:$(head -1 "$work/display")
      if wait_for 20 xdpyinfo; then
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        wm=$!
        pids+=("$wm")
        wait_for 30 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' && return 0
        kill "$wm" 2>/dev/null || true
      fi
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  done
  fail "an X server with a window manager: expected one within three tries, got none"
}

# The names of the shown windows, for a failure's message.
shown_windows() {
  local id names=()
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    names+=("\"$(xdotool getwindowname "$id" 2>/dev/null)\"")
  done
  echo "${names[*]:-none}"
}

# shown_window NAME [SECONDS]: waits for a shown window titled exactly NAME
# and prints its id; returns 1 when none comes.
shown_window() {
  wait_for "${2:-60}" xdotool search --onlyvisible --name "^$1\$" || return 1
  xdotool search --onlyvisible --name "^$1\$" | head -1
}

# managed WINDOW: whether the window manager has taken the window in: it is
# in the normal state, framed, and its frame extents are set. openbox
# manages windows only once it has started completely, key bindings
# (Alt+F4) included.
managed() {
  xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal' &&
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = ' &&
    [[ $(frame_of "$1") != "$(xwininfo -root | awk '/Window id:/{print $4}')" ]]
}

# focused WINDOW: whether the window is the active one and has the keyboard.
focused() {
  [[ $(xdotool getactivewindow 2>/dev/null) == "$1" && $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]
}

# The window's state, for a failure's message.
window_state() {
  echo "$(xprop -id "$1" WM_STATE 2>/dev/null | grep 'window state' | tr -s ' \t' ' ')," \
    "frame extents $(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //'), active window" \
    "$(xdotool getactivewindow 2>/dev/null || echo none), focus on $(xdotool getwindowfocus 2>/dev/null)"
}

# activate_now WINDOW: succeeds once the window is focused; asks the window
# manager to activate it again every few seconds until then.
activate_now() {
  focused "$1" && return 0
  if ((SECONDS >= ${activation_asked:-0} + 3)); then
    activation_asked=$SECONDS
    xdotool windowactivate "$1" >/dev/null 2>&1 || true
  fi
  return 1
}

# activate WINDOW: activates a managed window and waits until it is focused.
activate() {
  activation_asked=0
  wait_for 30 activate_now "$1" ||
    fail "window $1: expected active and focused, got $(window_state "$1")"
}

# ready_window VARIABLE NAME: waits for the window titled NAME to be shown
# and managed, activates it, waits until it has the keyboard, and sets
# VARIABLE to its id.
ready_window() {
  local id
  id=$(shown_window "$2") ||
    fail "expected a shown window titled \"$2\", got these shown: $(shown_windows)"
  wait_for 30 managed "$id" ||
    fail "window \"$2\": expected managed by the window manager, got $(window_state "$id")"
  activate "$id"
  printf -v "$1" %s "$id"
}

# keys_to WINDOW KEY...: waits until the window has the keyboard, then
# presses the keys (as xdotool names them) one after the other.
keys_to() {
  local window=$1
  shift
  wait_for 30 focused "$window" ||
    fail "keys $*: expected window $window focused, got $(window_state "$window")"
  xdotool key "$@"
}

# type_to WINDOW TEXT: the same for typing a text.
type_to() {
  wait_for 30 focused "$1" ||
    fail "typing $2: expected window $1 focused, got $(window_state "$1")"
  xdotool type --delay 10 -- "$2"
}

# enter M K P Q: types the four fields as a user does (Tab into each; its text
# is selected, so typing replaces it; "-" leaves it empty), then Tab back to
# Enter and presses it.
enter() {
  for text in "$@"; do
    keys_to "$window" Tab
    if [[ $text == - ]]; then keys_to "$window" BackSpace; else type_to "$window" "$text"; fi
  done
  keys_to "$window" Tab Return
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

# ends_with_zero_after SECONDS PID WHAT: checks that the process ends within the
# deadline with exit code 0; WHAT says after what.
ends_with_zero_after() {
  local status=0
  ends_within "$1" "$2" || status=$?
  [[ $status != 124 ]] || fail "$3: expected the program to end within $1 s, it still runs;" \
    "shown windows $(shown_windows), active $(xdotool getactivewindow 2>/dev/null || echo none)"
  check "$3: the exit code" 0 "$status"
}

# grab_window WINDOW FILE: the window's client area as an image.
grab_window() { import -window "$1" "$2"; }

# pixel FILE X Y: the colour at (X, Y) of an image, as "srgb(r,g,b)".
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# crop FILE GEOMETRY OUT: the part WIDTHxHEIGHT+X+Y of an image, as raw
# pixels that cmp can compare.
crop() { convert "$1" -crop "$2" +repage "$3"; }

# colours FILE GEOMETRY: how many colours that part of the image holds.
colours() { convert "$1" -crop "$2" +repage -format %k info:; }

# shows_colour FILE GEOMETRY NAME...: whether that part of the image holds a
# pixel of the colour, under any of its names ("srgb(0,128,0)", "#008000").
shows_colour() {
  local file=$1 region=$2 names=()
  shift 2
  for name in "$@"; do names+=(-e "$name"); done
  convert "$file" -crop "$region" +repage -format %c histogram:info: | grep -qF "${names[@]}"
}

# under LIMIT PROGRAM [ARGUMENT...]: runs the program under that limit of
# open files, the descriptors this shell inherited closed first, so that it
# has the ones it is allowed.
under() {
  bash -c 'for fd in /proc/self/fd/*; do fd=${fd##*/}; ((fd > 2)) && eval "exec $fd>&-"; done
           ulimit -n "$0"; exec "$@"' "$@"
}

# refuses_few_descriptors PROGRAM: under every limit of open files from 4
# to 16, with and without a debug log, the program ends with exit code 1
# and the one line that says so, before any window. Sets $needed to the
# number of free descriptors the line says the program needs.
refuses_few_descriptors() {
  local log limit what status line
  for log in "" "--debug-log=$work/few.log"; do
    for limit in {4..16}; do
      what="ulimit -n $limit${log:+ with a debug log}"
      status=0
      # shellcheck disable=SC2086 # no option when empty
      under "$limit" "$1" $log </dev/null >"$work/few.out" 2>"$work/few.err" || status=$?
      line=$(cat "$work/few.err")
      check "$what: the exit code" 1 "$status"
      [[ $line =~ ^"lines: cannot start: too few file descriptors are free ("[0-9]+" of the "([0-9]+)" it needs; at most $limit may be open, ulimit -n)"$ ]] ||
        fail "$what: expected the one line on descriptors, got: $line"
      needed=${BASH_REMATCH[1]}
    done
  done
}

# ends_lost PID KIND LINE: after the display's server went away, the
# program ends with exit code 1 and LINE last in $work/program.log.
ends_lost() {
  local status=0
  ends_within 60 "$1" || status=$?
  check "the $2 gone: the exit code" 1 "$status"
  [[ $(tail -1 "$work/program.log") == "$3" ]] ||
    fail "the $2 gone: expected the last line $3, got $(tail -2 "$work/program.log")"
}
