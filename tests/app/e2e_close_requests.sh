#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every close request is acted on, however soon after the start it comes:
# the real program started afresh again and again under Xvfb and openbox,
# and once its window is shown, managed and active, after a delay that
# grows from 0.2 s to 3 s over the starts, asked once to close, the window
# manager's way (WM_DELETE_WINDOW) and a taskbar's (_NET_CLOSE_WINDOW) in
# turn. Each start must end with exit code 0 on its one request.
#
#   bash tests/app/e2e_close_requests.sh PROGRAM [STARTS]
#
# STARTS (30 by default) is how many; the delays are spread evenly over them.
set -euo pipefail
program=$1
starts=${2:-30}

source "$(dirname "$0")/../x11_session.sh"
start_x11 1280x1024x24

for ((start = 0; start < starts; start++)); do
  delay=$(awk -v i="$start" -v n="$starts" 'BEGIN { printf "%.2f", 0.2 + (n > 1 ? 2.8 * i / (n - 1) : 0) }')
  ways=(WM_DELETE_WINDOW _NET_CLOSE_WINDOW)
  way=${ways[start % 2]}
  "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  ready_window window Form1
  # A deliberate delay, the point of the test: the request comes at a
  # different moment of the program's first seconds each time.
  sleep "$delay"
  /usr/bin/python3 "$(dirname "$0")/close_window.py" "$way" "$window"
  ends_with_zero_after 30 "$program_pid" "start $((start + 1)) of $starts, $way $delay s after the window was ready"
done
echo "ok: $starts starts, each ended by its one close request"
