# SPDX-License-Identifier: MIT
# Shared by the end-to-end tests of failures, after x11_session.sh: starting
# the program and typing a command as a user does, waiting for the error box
# and for the end, and reading the debug log's reports back. Set $program
# and $work (x11_session.sh) first.

# start [VARIABLE=VALUE...] PROGRAM [ARGUMENT...]: starts a program and waits
# for its window, active with the focus on Enter.
start() {
  env "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  await_window
}

# await_window: waits for the window of the program started as
# $program_pid, active with the focus on Enter.
await_window() {
  pids+=("$program_pid")
  window=$(shown_window Form1) || fail "no window Form1"
  activate "$window" || fail "the window is not active"
  sleep 0.5  # let it paint
}

# enter M K P Q: types the four fields as a user does (Tab into each; its text
# is selected, so typing replaces it; "-" leaves it empty), then Tab back to
# Enter and presses it.
enter() {
  for text in "$@"; do
    xdotool key Tab
    if [[ $text == - ]]; then xdotool key BackSpace; else xdotool type --delay 10 -- "$text"; fi
  done
  xdotool key Tab Return
}

# box CAPTION: waits for the error box and prints its window.
box() {
  local found
  found=$(shown_window "$1" 20) || fail "no box captioned $1"
  activate "$found" || fail "the box is not active"
  echo "$found"
}

# ends_with_zero: waits for the program to end and checks its exit code.
ends_with_zero() {
  local status=0
  ends_within 30 "$program_pid" || status=$?
  [[ $status != 124 ]] || fail "the program did not end"
  [[ $status == 0 ]] || fail "exit code $status"
}

# reports LOG: the headings of the reports in the debug log, one a line,
# after checking that each is followed by its stack trace and that every line
# ends with CR LF.
reports() {
  LC_ALL=C awk '
    !/\r$/ { print "line without CR LF: " $0 > "/dev/stderr"; bad = 1 }
    { sub(/\r$/, "") }
    /^TApplication\.HandleException/ {
      if (state == 1 || state == 2) bad = 1
      print; state = 1; next
    }
    state == 1 && $0 == "  Stack trace:" { state = 2; next }
    state >= 2 && match($0, /^  \$[0-9A-F]+/) && RLENGTH == 19 &&
      (length($0) == 19 || substr($0, 20, 1) == " ") { state = 3; next }
    { print "unexpected line: " $0 > "/dev/stderr"; bad = 1 }
    END { if (state == 1 || state == 2) bad = 1; exit bad }' "$1"
}
