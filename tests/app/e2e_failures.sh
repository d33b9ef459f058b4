#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Failures of the Enter command on the real program under a real X server and
# window manager: the error box that comes up (its caption, and the message
# as the debug log records it), what the command had already changed when
# the box is shown, the answers, and the exit code after each way of ending.
#
#   bash tests/app/e2e_failures.sh PROGRAM SECOND_FAILURE_PROGRAM
#
# SECOND_FAILURE_PROGRAM is the program with a timer that fails while the box
# is up, as any handler run by the box's own loop could.
set -euo pipefail
program=$1
second_failure_program=$2

source "$(dirname "$0")/../x11_session.sh"
source "$(dirname "$0")/failure_session.sh"
start_x11 1280x1024x24
export LC_ALL=C.UTF-8

# What the window shows, in the client area's pixels: the paint box's top
# part (which the box, centred on the window, leaves free) and the rows of
# the two result labels.
grab() {
  grab_window "$window" "$work/client.png"
  for region in paint:517x90+11+10 label5:651x18+11+399 label6:651x18+11+423; do
    crop "$work/client.png" "${region#*:}" "$work/$1-${region%%:*}.rgb"
  done
}
changed() { ! cmp -s "$work/before-$1.rgb" "$work/after-$1.rgb"; }
# The first line's pixels in paint-box row 0, columns 0 to 99.
green_in_row_0() { shows_colour "$work/client.png" 100x1+11+10 'srgb(0,128,0)' '#008000'; }

# --- The failures of the Enter command -------------------------------------
# m, k, p, q | the message | what has changed when the box is up: the paint
# box, its green line in row 0, Label5, Label6 (0 or 1 each).
cases=(
  'abc - - -|"abc" is an invalid float|0 0 0 0'
  '- - - -|"" is an invalid float|0 0 0 0'
  '1 2 -1 3|Division by zero|0 0 0 0'
  '1e307 0 0 0|Floating point overflow|0 0 0 0'
  '1e400 1 1 1|Floating point overflow|0 0 0 0'
  '1e400 abc 1 1|Floating point overflow|0 0 0 0'
  '1e17 0 0 0|Invalid floating point operation|0 0 0 0'
  '0 0 1e17 0|Invalid floating point operation|1 1 0 0'
  '1e-300 0 0 1e10|Floating point overflow|1 1 1 0'
)
for case in "${cases[@]}"; do
  IFS='|' read -r fields message expected <<<"$case"
  log=$work/debug.log
  rm -f "$log"
  start "$program" --debug-log="$log"
  grab before
  # shellcheck disable=SC2086
  enter $fields
  box lines >/dev/null
  grab after
  seen="$(changed paint && echo 1 || echo 0) $(green_in_row_0 && echo 1 || echo 0)"
  seen+=" $(changed label5 && echo 1 || echo 0) $(changed label6 && echo 1 || echo 0)"
  [[ $seen == "$expected" ]] || fail "$fields: changed $seen, expected $expected"
  [[ $(reports "$log") == "TApplication.HandleException $message" ]] ||
    fail "$fields: the log holds $(reports "$log" 2>&1)"

  # OK goes back to the window as the command left it.
  xdotool key Return
  wait_for 10 bash -c '! xdotool search --onlyvisible --name "^lines$"' || fail "$fields: the box stays"
  kill -0 "$program_pid" || fail "$fields: the program ended after OK"
  grab ok
  for region in paint label5 label6; do
    cmp -s "$work/after-$region.rgb" "$work/ok-$region.rgb" || fail "$fields: OK changed the $region"
  done
  xdotool key alt+F4
  ends_with_zero
done

# After OK a good command works and reports nothing: the lines appear, the
# labels change, no box comes up and the log gets no further line. Qt's own
# options work beside the log's argument.
rm -f "$work/debug.log"
start "$program" -style fusion --debug-log="$work/debug.log"
enter 1 2 -1 3
box lines >/dev/null
xdotool key Return
wait_for 10 bash -c '! xdotool search --onlyvisible --name "^lines$"' || fail "the box stays after OK"
grab before
enter 2 1 1 3
sleep 1
! xdotool search --onlyvisible --name '^lines$' >/dev/null || fail "a box after a good command"
grab after
green_in_row_0 || changed paint || fail "the good command drew nothing"
changed label5 && changed label6 || fail "the good command left the labels"
[[ $(reports "$work/debug.log") == "TApplication.HandleException Division by zero" ]] ||
  fail "the log after the good command: $(reports "$work/debug.log" 2>&1)"
xdotool key alt+F4
ends_with_zero

# --- Ending from the box ----------------------------------------------------
# Every answer but OK ends the program with exit code 0, through its normal
# shutdown; the debug log holds the one report. The log comes from the
# argument or from the variable named after the program file.
answers=(
  'Cancel|Tab space'
  'Escape|Escape'
  'Alt+F4|alt+F4'
)
for answer in "${answers[@]}"; do
  IFS='|' read -r name keys <<<"$answer"
  rm -f "$work/debug.log"
  start lines_debuglog="$work/debug.log" "$program"
  enter - - - -
  box lines >/dev/null
  # shellcheck disable=SC2086
  xdotool key $keys
  ends_with_zero
  [[ $(reports "$work/debug.log") == 'TApplication.HandleException "" is an invalid float' ]] ||
    fail "$name: the log holds $(reports "$work/debug.log" 2>&1)"
done

# The close box of the box's title bar: openbox puts it at the right end.
start "$program" --debug-log="$work/missing/debug.log"
enter - - - -
found=$(box lines)
frame=$(frame_of "$found")
IFS=, read -r x y width _ <<<"$(client_geometry "$frame")"
xdotool mousemove $((x + width - 11)) $((y + 10)) click 1
ends_with_zero
[[ ! -e $work/missing ]] || fail "a log in a folder that did not exist"

# A copy of the program named plot.old.exe: the caption is its title, and
# its log is named by the variable plot.old_debuglog.
cp "$program" "$work/plot.old.exe"
rm -f "$work/debug.log"
start plot.old_debuglog="$work/debug.log" lines_debuglog="$work/other.log" "$work/plot.old.exe"
enter 1e17 0 0 0
found=$(box plot.old)
[[ $(xdotool getwindowname "$found") == plot.old ]] || fail "caption $(xdotool getwindowname "$found")"
xdotool key Escape
ends_with_zero
[[ $(reports "$work/debug.log") == "TApplication.HandleException Invalid floating point operation" ]] ||
  fail "plot.old: the log holds $(reports "$work/debug.log" 2>&1)"
[[ ! -e $work/other.log ]] || fail "plot.old wrote the log of lines"

# --- A second failure while the box is up -----------------------------------
# The program ends at once with exit code 0; no second box, and the log holds
# both reports.
rm -f "$work/debug.log"
start "$second_failure_program" --debug-log="$work/debug.log"
enter abc - - -
ends_with_zero
expected='TApplication.HandleException "abc" is an invalid float
TApplication.HandleException: there was another exception during showing the first exception'
[[ $(reports "$work/debug.log") == "$expected" ]] ||
  fail "second failure: the log holds $(reports "$work/debug.log" 2>&1)"
echo "ok"
