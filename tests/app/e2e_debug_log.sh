#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The debug log in hostile surroundings, on the real program under a real X
# server: a log that cannot be opened at once never holds up the start, a
# log whose reader has gone never kills the program, closed standard
# descriptors never let the log become standard error; and a trace can be
# read back with the program file's symbols.
#
#   bash tests/app/e2e_debug_log.sh PROGRAM
set -euo pipefail
program=$1

source "$(dirname "$0")/../x11_session.sh"
source "$(dirname "$0")/failure_session.sh"
start_x11 1280x1024x24
export LC_ALL=C.UTF-8

# fails_and_ends WHAT: a failure, its box, Escape, and the end with exit
# code 0.
fails_and_ends() {
  enter - - - -
  box lines
  keys_to "$box" Escape
  ends_with_zero "$1"
}

# --- A FIFO without a reader: no log, and the window as usual ---------------
mkfifo "$work/fifo"
start "$program" --debug-log="$work/fifo"
fails_and_ends "a FIFO without a reader"
start lines_debuglog="$work/fifo" "$program"
fails_and_ends "a FIFO without a reader, by the variable"

# --- A log whose reader goes: the box comes up all the same -----------------
# The FIFO has a reader (this shell) when the program opens it, not when the
# failure is written; the program must not inherit the reader.
exec {reader}<>"$work/fifo"
"$program" --debug-log="$work/fifo" {reader}<&- >"$work/program.log" 2>&1 &
program_pid=$!
await_window
exec {reader}<&-
fails_and_ends "a FIFO whose reader has gone"

# Standard output on a pipe to a program that ends at once, as in
# "lines --debug-log=/dev/stdout | true".
"$program" --debug-log=/dev/stdout 2>"$work/program.log" > >(true) &
program_pid=$!
await_window
fails_and_ends "standard output on a pipe whose reader has gone"

# --- A slow reader: reports wait for room and arrive whole -----------------
# A FIFO whose reader (this shell) reads nothing yet. The field's text comes
# by the clipboard: 200,000 digits and a letter make a report three times
# the pipe's room.
# paste_into_m TEXT-FILE: puts the file's text into the field m.
paste_into_m() {
  xclip -selection clipboard -quiet -i "$1" 2>/dev/null &
  pids+=("$!")
  wait_for 30 bash -c 'xclip -selection clipboard -o -t TARGETS | grep -q STRING'
  keys_to "$window" Tab ctrl+v shift+Tab
}
# held_log FILE: the log without the line that tells of dropped reports.
held_log() { grep -av '^Debug log: ' "$1" >"$1.reports" || true; }
mkfifo "$work/slow"
exec {slow}<>"$work/slow"
"$program" --debug-log="$work/slow" {slow}<&- >"$work/program.log" 2>&1 &
program_pid=$!
await_window
{ head -c 200000 /dev/zero | tr '\0' 7; printf x; } >"$work/long.txt"
long_heading="TApplication.HandleException \"$(cat "$work/long.txt")\" is an invalid float"
paste_into_m "$work/long.txt"
keys_to "$window" Return
box lines
keys_to "$box" Return
gone lines
enter y - - -
box lines
# The reader begins now; the rest comes while the box is up.
cat <&"$slow" >"$work/slow.log" &
pids+=("$!")
both_whole() {
  [[ $(reports "$work/slow.log") == "$long_heading"$'\n''TApplication.HandleException "y" is an invalid float' ]]
}
wait_for 60 both_whole ||
  fail "a slow reader: expected both reports whole, got $(reports "$work/slow.log" 2>&1 | cut -c1-200)"
keys_to "$box" Escape
ends_with_zero "a slow reader"

# --- A reader that never reads: whole reports dropped past the bound --------
# Each report is some 100 KB: 1 MiB holds ten of them besides what the pipe
# takes; the window and its box come up all the same, and once the reader
# reads, one line tells how many were dropped.
mkfifo "$work/stuck"
exec {stuck}<>"$work/stuck"
"$program" --debug-log="$work/stuck" {stuck}<&- >"$work/program.log" 2>&1 &
program_pid=$!
await_window
{ head -c 100000 /dev/zero | tr '\0' 7; printf x; } >"$work/long.txt"
long_heading="TApplication.HandleException \"$(cat "$work/long.txt")\" is an invalid float"
paste_into_m "$work/long.txt"
failures=14
for ((i = 0; i < failures; i++)); do
  keys_to "$window" Return
  box lines
  keys_to "$box" Return
  gone lines
done
cat <&"$stuck" >"$work/stuck.log" &
pids+=("$!")
counted() {
  grep -aq '^Debug log: [0-9]* reports\? w[ae][sr]e\? dropped while the log was full'$'\r''$' \
    "$work/stuck.log"
}
wait_for 60 counted ||
  fail "a stuck reader: expected the dropped reports counted, got $(grep -a '^Debug' "$work/stuck.log")"
# The next report follows the count.
enter y - - -
box lines
last_whole() {
  held_log "$work/stuck.log"
  [[ $(reports "$work/stuck.log.reports" | tail -1) == *'"y" is an invalid float' ]]
}
wait_for 60 last_whole || fail "a stuck reader: expected the last report after the count"
keys_to "$box" Escape
ends_with_zero "a stuck reader"
held_log "$work/stuck.log"
kept=$(reports "$work/stuck.log.reports" | grep -c "^$long_heading\$") ||
  fail "a stuck reader: the reports are $(reports "$work/stuck.log.reports" 2>&1 | cut -c1-100)"
dropped=$(sed -n 's/^Debug log: \([0-9]*\) report.*/\1/p' "$work/stuck.log")
check "a stuck reader: the reports kept and dropped" "$failures" "$((kept + dropped))"
((dropped > 0)) || fail "a stuck reader: expected some reports dropped, got none"
# In order: the kept ones, the count, the last one.
order=$(grep -a -e '^TApplication' -e '^Debug log' "$work/stuck.log" | cut -c1-20 | uniq -c |
  awk '{print $1}' | tr '\n' ' ')
check "a stuck reader: the order (kept, count, last)" "$kept 1 1 " "$order"

# --- Closed standard descriptors: /dev/null, and the log stays the log -----
# Qt warns of the unknown style on standard error; none of it reaches the
# log.
log=$work/closed.log
bash -c 'exec 0<&- 1>&- 2>&-; exec "$0" "$@"' "$program" -style nonexistent \
  --debug-log="$log" &
program_pid=$!
await_window
for descriptor in 0 1 2; do
  target=$(readlink "/proc/$program_pid/fd/$descriptor") || target=closed
  [[ $target == /dev/null ]] || fail "descriptor $descriptor is $target"
done
fails_and_ends "closed standard descriptors"
[[ $(reports "$log") == 'TApplication.HandleException "" is an invalid float' ]] ||
  fail "with closed descriptors the log holds $(reports "$log" 2>&1)"

# --- A trace that can be read afterwards ------------------------------------
# Each line names the program file and the offset in it, and the routine;
# addr2line turns the offset of the Enter command's line into its source.
log=$work/trace.log
start "$program" --debug-log="$log"
enter abc - - -
box lines
keys_to "$box" Escape
ends_with_zero "the trace"
[[ $(reports "$log") == 'TApplication.HandleException "abc" is an invalid float' ]] ||
  fail "the trace log holds $(reports "$log" 2>&1)"
name=$(basename "$program")
first=$(sed -n '3p' "$log" | tr -d '\r')
[[ $first =~ ^\ \ \$[0-9A-F]{16}\ $name\+0x[0-9a-f]+\ . ]] || fail "the first trace line is $first"
# The number text's routines, innermost first, then the Enter command.
sed -n '3,/Button1Click/p' "$log" | grep -aq ' TextToReal(' ||
  fail "no number text before the Enter command in $(cat "$log")"
click=$(grep -a "TForm1::Button1Click" "$log" | head -1 | tr -d '\r') ||
  fail "no trace line in the Enter command: $(cat "$log")"
[[ $click =~ \ $name\+(0x[0-9a-f]+)\  ]] || fail "no offset in $click"
# A return address: the call is just before it.
source_line=$(addr2line -e "$program" "$(printf "0x%x" $((BASH_REMATCH[1] - 1)))")
[[ $source_line == */Unit1.cpp:* ]] || fail "addr2line gives $source_line for $click"
echo "ok"
