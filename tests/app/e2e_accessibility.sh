#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a screen reader meets it: under Xvfb and openbox, with
# a session bus of its own and the accessibility bus on it, a client of
# AT-SPI reads the window, runs a command and a failing one, and checks the
# names, descriptions and events (e2e_accessibility.py); then Alt+F4 ends
# the program with exit code 0.
#
#   bash tests/app/e2e_accessibility.sh PROGRAM
set -euo pipefail
program=$1

source "$(dirname "$0")/accessibility_session.sh"

# As under a desktop with a screen reader on.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
ready_window window Form1

name=$(basename "$program")
/usr/bin/python3 "$(dirname "$0")/e2e_accessibility.py" "${name%.*}" 2>"$work/client.log" ||
  fail "the screen reader's view: $(cat "$work/client.log")"

keys_to "$window" alt+F4
ends_with_zero_after 60 "$program_pid" Alt+F4
echo "ok"
