#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A huge text pasted into m on the real program under a real X server and
# window manager: the error box that shows it literally comes up and takes
# its answer at once, whatever the text. (The box's own test sees that it
# lays out only the lines it shows; here the real program, its paste and
# its command are in the way too.) Then characters typed fast onto a long
# text: the field keeps up, and the command reads exactly what was typed.
#
#   bash tests/app/e2e_huge_message.sh PROGRAM
set -euo pipefail
program=$1

source "$(dirname "$0")/../x11_session.sh"
source "$(dirname "$0")/failure_session.sh"
start_x11 1280x1024x24
export LC_ALL=C.UTF-8

# The name of each case, and the Python expression of its text.
cases=(
  'a digit with a million combining accents|"1" + "\u0301" * 1000000'
  'ten megabytes of digits|"7" * (10 << 20)'
)
# Seconds from Enter until the box is up, far more than the box needs: the
# box took 29 s for the accents when it laid its text out whole.
deadline=15
for case in "${cases[@]}"; do
  IFS='|' read -r name text <<<"$case"
  start "$program"
  python3 -c "import sys; sys.stdout.write($text)" | xclip -selection clipboard -i
  keys_to "$window" Tab ctrl+v
  wait_for 300 idle "$program_pid" || fail "$name: expected the paste taken within 300 s"
  keys_to "$window" Tab Tab Tab Tab Return
  box=$(shown_window lines "$deadline") ||
    fail "$name: expected the box up within $deadline s of Enter, got these shown: $(shown_windows)"
  wait_for 30 managed "$box" || fail "$name: expected the box managed, got $(window_state "$box")"
  activate "$box"
  grab_window "$box" "$work/box.png"
  # The box shows its text: more than the background in its text's place.
  (($(colours "$work/box.png" 200x40+60+10) > 1)) || fail "$name: expected the box's text shown"
  keys_to "$box" Return
  gone lines
  kill -0 "$program_pid" || fail "$name: expected the program running after OK, it ended"
  keys_to "$window" alt+F4
  ends_with_zero "$name: Alt+F4"
done

# A megabyte of digits pasted, then 2,000 characters typed at its end a
# millisecond apart. Each key cost 135 ms when the field took the keys one
# by one: it caught up some 270 s after the last.
log=$work/debug.log
rm -f "$log"
start "$program" --debug-log="$log"
python3 -c 'import sys; sys.stdout.write("7" * 1000000)' | xclip -selection clipboard -i
keys_to "$window" Tab ctrl+v End
wait_for 300 idle "$program_pid" || fail "typing: expected the paste taken within 300 s"
typed=$(python3 -c 'print("1234567890" * 200, end="")')
wait_for 30 focused "$window" || fail "typing: expected the window focused, got $(window_state "$window")"
xdotool type --delay 1 -- "$typed"
wait_for 60 idle "$program_pid" ||
  fail "typing: expected the field caught up with the keys within 60 s of the last"
keys_to "$window" Tab Tab Tab Tab Return
box=$(shown_window lines "$deadline") ||
  fail "typing: expected the box up within $deadline s of Enter, got these shown: $(shown_windows)"
python3 - "$log" "$typed" <<'PYTHON' || fail "typing: expected the log to hold the text as typed"
import sys
heading = open(sys.argv[1], encoding="utf-8").readline().rstrip("\r\n")
expected = 'TApplication.HandleException "' + "7" * 1000000 + sys.argv[2] + '" is an invalid float'
if heading != expected:
    at = next((i for i, (a, b) in enumerate(zip(heading, expected)) if a != b), None)
    sys.exit(f"the log's heading differs at {at}: {heading[-60:]!r}")
PYTHON
wait_for 30 managed "$box" || fail "typing: expected the box managed, got $(window_state "$box")"
activate "$box"
keys_to "$box" Return
gone lines
keys_to "$window" alt+F4
ends_with_zero "typing: Alt+F4"
