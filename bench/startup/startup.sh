#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up time and peak memory of the program, side by side with a bare Qt
# Widgets window of the same twelve controls.
#
#   bash bench/startup/startup.sh [BUILD_DIR] [ROUNDS] [PROGRAM]
#
# PROGRAM is the build's own app/lines unless named: another build of the
# program, say an earlier one, to compare it with the same bare window.
#
# Each round starts both programs once, one after the other, on a private
# Xvfb display without a window manager, measures the time from the start of
# the process until its window "Form1" is mapped, closes it as the close
# button does, and takes the peak resident memory from /usr/bin/time. Prints
# the medians and the ratios program / bare.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
rounds=${2:-21}
program=${3:-$build/app/lines}

cmake --build "$build" --target lines bench_window_shown bench_bare_window >/dev/null

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

out=$(mktemp -d)
measure() {  # name program
  local line
  line=$("$build/bench/startup/bench_window_shown" Form1 /usr/bin/time -f maxrss_kb=%M "$2" 2>&1)
  echo "$line" | tr ' \n' '\n\n' | sed -n 's/^shown_ms=//p' >>"$out/$1.ms"
  echo "$line" | tr ' \n' '\n\n' | sed -n 's/^maxrss_kb=//p' >>"$out/$1.kb"
}
measure lines "$program"  # warm-up, not counted
measure bare "$build/bench/startup/bench_bare_window"
: >"$out/lines.ms"; : >"$out/lines.kb"; : >"$out/bare.ms"; : >"$out/bare.kb"
# Which of the two starts first alternates from round to round: the second
# start of a round is a few per cent slower than the first (the bare window
# against itself shows it), and so neither side has that to its account.
for round in $(seq "$rounds"); do
  if ((round % 2)); then
    measure lines "$program"
    measure bare "$build/bench/startup/bench_bare_window"
  else
    measure bare "$build/bench/startup/bench_bare_window"
    measure lines "$program"
  fi
done

median() { sort -g "$1" | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
lm=$(median "$out/lines.ms"); bm=$(median "$out/bare.ms")
lk=$(median "$out/lines.kb"); bk=$(median "$out/bare.kb")
printf 'rounds: %s\n' "$rounds"
printf 'time to window shown, median: lines %.1f ms, bare %.1f ms, ratio %.3f (target <= 1.05)\n' "$lm" "$bm" "$(awk -v a="$lm" -v b="$bm" 'BEGIN{print a/b}')"
printf 'peak resident memory, median: lines %d kB, bare %d kB, ratio %.3f (target <= 1.05)\n' "$lk" "$bk" "$(awk -v a="$lk" -v b="$bk" 'BEGIN{print a/b}')"
# The same, pair by pair: each round's two starts are next to each other in
# time, so a slow stretch of the machine slows both.
paired() { paste "$out/lines.$1" "$out/bare.$1" | awk '{print $1 / $2}' >"$out/ratio.$1"; median "$out/ratio.$1"; }
printf "median of the rounds' ratios: time %.3f, peak memory %.3f\n" "$(paired ms)" "$(paired kb)"
rm -rf "$out"
