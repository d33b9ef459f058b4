# SPDX-License-Identifier: MIT
# Shared by the end-to-end tests of failures, after x11_session.sh: starting
# the program and typing a command as a user does, waiting for the error box
# and for the end, and reading the debug log's reports back. Set $program
# and $work (x11_session.sh) first.

# start [VARIABLE=VALUE...] PROGRAM [ARGUMENT...]: starts a program and waits
# for its window, managed, focused with the focus on Enter, and painted.
start() {
  env "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  await_window
}

# await_window: the same for a program already started as $program_pid.
await_window() {
  pids+=("$program_pid")
  ready_window window Form1
  wait_for 30 painted ||
    fail "the window painted: expected the text Label5, got $(colours "$work/client.png" 651x18+11+399) colours there"
}
# painted: whether the window shows its labels' text yet.
painted() {
  grab_window "$window" "$work/client.png" && (($(colours "$work/client.png" 651x18+11+399) > 1))
}

# box CAPTION: waits for the error box, managed and focused, and sets $box
# to its window.
box() { ready_window box "$1"; }

# gone CAPTION: waits until no window of that caption is shown.
gone() {
  wait_for 30 bash -c "! xdotool search --onlyvisible --name '^$1\$'" ||
    fail "after the answer: expected no window \"$1\", got these shown: $(shown_windows)"
}

# ends_with_zero AFTER: waits for the program to end and checks its exit
# code; AFTER says after what.
ends_with_zero() { ends_with_zero_after 60 "$program_pid" "$1"; }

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

# The processor time the process has taken, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
# idle PID: whether the process took no processor time for a second, that
# is has caught up with what it was sent (or has ended).
idle() {
  local before
  before=$(ticks "$1") || return 0
  sleep 1
  [[ $(ticks "$1") == "$before" ]]
}
