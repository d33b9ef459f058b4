#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Failures of the Enter command on the real program under a real X server and
# window manager: the error box that comes up (its caption, and the message
# as the debug log records it), what the command had already changed when
# the box is shown, the answers, and the exit code after each way of ending.
#
#   bash tests/app/e2e_failures.sh PROGRAM SECOND_FAILURE_PROGRAM BOX_FAILS_PROGRAM
#
# SECOND_FAILURE_PROGRAM is the program with a timer that fails while the box
# is up, as any handler run by the box's own loop could; BOX_FAILS_PROGRAM
# the program that has no memory left when its error box is to be made.
set -euo pipefail
program=$1
second_failure_program=$2
box_fails_program=$3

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
  '1e307 0 0 0|Floating point overflow|0 0 0 0'
  '1e400 1 1 1|Floating point overflow|0 0 0 0'
  '1e400 abc 1 1|Floating point overflow|0 0 0 0'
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
  box lines
  grab after
  seen="$(changed paint && echo 1 || echo 0) $(green_in_row_0 && echo 1 || echo 0)"
  seen+=" $(changed label5 && echo 1 || echo 0) $(changed label6 && echo 1 || echo 0)"
  check "$fields: changed (paint box, green in row 0, Label5, Label6)" "$expected" "$seen"
  check "$fields: the log" "TApplication.HandleException $message" "$(reports "$log" 2>&1)"

  # OK goes back to the window as the command left it.
  keys_to "$box" Return
  gone lines
  kill -0 "$program_pid" || fail "$fields: expected the program running after OK, it ended"
  grab ok
  for region in paint label5 label6; do
    cmp -s "$work/after-$region.rgb" "$work/ok-$region.rgb" ||
      fail "$fields: expected the $region as the box left it after OK, got it changed"
  done
  keys_to "$window" alt+F4
  ends_with_zero "$fields: Alt+F4"
done

# After OK a good command works and reports nothing: the lines appear, the
# labels change, no box comes up and the log gets no further line. Qt's own
# options work beside the log's argument. The good command is a pair of
# perpendicular lines, which get their right angle.
rm -f "$work/debug.log"
start "$program" -style fusion --debug-log="$work/debug.log"
enter 1e307 0 0 0
box lines
keys_to "$box" Return
gone lines
grab before
enter 1 2 -1 3
# Label6 is the command's last step: once it shows, no box can come.
results_shown() { grab after && changed label6; }
wait_for 30 results_shown || fail "the good command: expected Label6 changed, got it unchanged"
! xdotool search --onlyvisible --name '^lines$' >/dev/null ||
  fail "the good command: expected no box, got these shown: $(shown_windows)"
green_in_row_0 || changed paint || fail "the good command: expected lines drawn, got none"
changed label5 || fail "the good command: expected Label5 changed, got it unchanged"
check "the log after the good command" "TApplication.HandleException Floating point overflow" \
  "$(reports "$work/debug.log" 2>&1)"
keys_to "$window" alt+F4
ends_with_zero "the good command, Alt+F4"

# A line far beyond the 64-bit range (m = 1e17) is drawn where it runs,
# through column 0 (the red line takes row 0), and gets its angle and
# crossing: no box.
start "$program"
grab before
enter 1e17 0 0 0
wait_for 30 results_shown || fail "m = 1e17: expected Label6 changed, got it unchanged"
! xdotool search --onlyvisible --name '^lines$' >/dev/null ||
  fail "m = 1e17: expected no box, got these shown: $(shown_windows)"
changed label5 || fail "m = 1e17: expected Label5 changed, got it unchanged"
column_0=$(convert "$work/client.png" -crop 1x89+11+11 +repage -format %c histogram:info:)
grep -q '^ *89: .*#008000' <<<"$column_0" ||
  fail "m = 1e17: expected rows 1 to 89 of column 0 green, got $column_0"
keys_to "$window" alt+F4
ends_with_zero "m = 1e17, Alt+F4"

# After OK the keyboard focus is where it was, on Enter: Space, which only
# the button answers (a field would take it as text), runs the command
# again, and the box comes back.
start "$program"
enter abc - - -
box lines
keys_to "$box" Return
gone lines
wait_for 30 focused "$window" || fail "after OK: expected the window focused, got $(window_state "$window")"
keys_to "$window" space
box lines
keys_to "$box" Escape
ends_with_zero "Space after OK"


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
  box lines
  # shellcheck disable=SC2086
  keys_to "$box" $keys
  ends_with_zero "$name"
  check "$name: the log" 'TApplication.HandleException "" is an invalid float' \
    "$(reports "$work/debug.log" 2>&1)"
done

# The close box of the box's title bar: openbox puts it at the right end.
start "$program" --debug-log="$work/missing/debug.log"
enter - - - -
box lines
frame=$(frame_of "$box")
IFS=, read -r x y width _ <<<"$(client_geometry "$frame")"
xdotool mousemove $((x + width - 11)) $((y + 10)) click 1
ends_with_zero "the close box"
[[ ! -e $work/missing ]] || fail "the close box: expected no log in a missing folder, got $work/missing"

# A copy of the program named plot.old.exe: the caption is its title, and
# its log is named by the variable plot.old_debuglog.
cp "$program" "$work/plot.old.exe"
rm -f "$work/debug.log"
start plot.old_debuglog="$work/debug.log" lines_debuglog="$work/other.log" "$work/plot.old.exe"
enter 1e307 0 0 0
box plot.old
check "plot.old: the caption" plot.old "$(xdotool getwindowname "$box")"
keys_to "$box" Escape
ends_with_zero plot.old
check "plot.old: the log" "TApplication.HandleException Floating point overflow" \
  "$(reports "$work/debug.log" 2>&1)"
[[ ! -e $work/other.log ]] || fail "plot.old: expected no log of lines, got $work/other.log"

# --- A second failure while the box is up -----------------------------------
# The program ends at once with exit code 0; no second box, and the log holds
# both reports.
rm -f "$work/debug.log"
start "$second_failure_program" --debug-log="$work/debug.log"
enter abc - - -
ends_with_zero "a second failure"
expected='TApplication.HandleException "abc" is an invalid float
TApplication.HandleException: there was another exception during showing the first exception'
check "a second failure: the log" "$expected" "$(reports "$work/debug.log" 2>&1)"

# --- A box that cannot be shown ---------------------------------------------
# It counts as Cancel: the program ends with exit code 0, and the log holds
# the report.
rm -f "$work/debug.log"
start "$box_fails_program" --debug-log="$work/debug.log"
enter abc - - -
ends_with_zero "a box that cannot be shown"
check "a box that cannot be shown: the log" 'TApplication.HandleException "abc" is an invalid float' \
  "$(reports "$work/debug.log" 2>&1)"
echo "ok"
