#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the command and its error box with hostile field texts (a
# megabyte of digits, markup, control characters, bytes that are not UTF-8)
# on a real X server: milliseconds, medians of five runs. The program must
# answer each within a second.
#
#   bash bench/hostile/hostile_input.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset default >/dev/null
cmake --build --preset default --target bench_hostile_input bench_focused_field \
  bench_box_message bench_typing >/dev/null

work=$(mktemp -d)
xvfb_pid=
trap '[[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display") LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
./build/bench/hostile/bench_hostile_input 2> >(grep -v XDG_RUNTIME_DIR >&2)
echo
./build/bench/hostile/bench_focused_field 2> >(grep -v XDG_RUNTIME_DIR >&2)
echo
./build/bench/hostile/bench_box_message 2> >(grep -v XDG_RUNTIME_DIR >&2)
echo
./build/bench/hostile/bench_typing 2> >(grep -v XDG_RUNTIME_DIR >&2)
