#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A huge text pasted into m on the real program under a real X server and
# window manager: the error box that shows it literally comes up and takes
# its answer at once, whatever the text. (The box's own test sees that it
# lays out only the lines it shows; here the real program, its paste and
# its command are in the way too.)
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
