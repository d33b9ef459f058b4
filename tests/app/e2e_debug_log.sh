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
