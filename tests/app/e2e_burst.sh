#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A burst of Return on the real program under a real X server and window
# manager: m = "abc", the focus on Enter, and Return pressed thousands of
# times a millisecond apart. Every press on Enter fails and brings the box
# up, every press on the box answers OK, and presses keep coming while each
# box is being shown and while it goes down. Nobody chose Cancel, so after
# every run the program must still be running, with its box or its window.
#
#   bash tests/app/e2e_burst.sh PROGRAM [RUNS [PRESSES]]
set -euo pipefail
program=$1
runs=${2:-3}
presses=${3:-10000}

source "$(dirname "$0")/../x11_session.sh"
source "$(dirname "$0")/failure_session.sh"
start_x11 1280x1024x24
export LC_ALL=C.UTF-8

returns=()
for ((i = 0; i < presses; i++)); do returns+=(Return); done

for ((run = 1; run <= runs; run++)); do
  log=$work/debug.log
  rm -f "$log"
  start "$program" --debug-log="$log"
  enter abc - - -
  box lines
  keys_to "$box" Return
  gone lines
  # The focus is on Enter again; the burst.
  wait_for 30 focused "$window" ||
    fail "run $run: expected the window focused before the burst, got $(window_state "$window")"
  xdotool key --delay 1 "${returns[@]}"
  wait_for 300 idle "$program_pid" ||
    fail "run $run: expected the program to catch up with the keys within 300 s"
  boxes=$(grep -c '^TApplication.HandleException' "$log" || true)
  if ! kill -0 "$program_pid" 2>/dev/null; then
    status=0
    wait "$program_pid" || status=$?
    fail "run $run: expected the program running after $presses presses of Return," \
      "it ended with exit code $status after $boxes boxes"
  fi
  shown=$(shown_windows)
  [[ $shown == *'"lines"'* || $shown == *'"Form1"'* ]] ||
    fail "run $run: expected the box or the window shown after the burst, got $shown"
  echo "run $run: $presses presses, $boxes boxes, the program runs; shown: $shown"
  # Done: Escape on a box that is up answers Cancel, Alt+F4 closes the window.
  if box_id=$(xdotool search --onlyvisible --name '^lines$' | head -1) && [[ -n $box_id ]]; then
    activate "$box_id"
    keys_to "$box_id" Escape
  else
    activate "$window"
    keys_to "$window" alt+F4
  fi
  ends_with_zero "run $run: the end"
done
