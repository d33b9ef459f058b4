#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program's command line: --help and --version answer without any
# display, a wrong option is refused with exit code 2, no reachable display
# gives one line and exit code 1 (two where Qt has no such platform: the
# second names those it has), and Qt's own options still open the window;
# too few file descriptors give one line and exit code 1 as well, and so
# does the X server going away under the window, after Qt's line.
#
#   bash tests/app/e2e_command_line.sh PROGRAM VERSION
set -euo pipefail
program=$1
version=$2

source "$(dirname "$0")/../x11_session.sh"
export LC_ALL=C.UTF-8

# run NAME [VARIABLE=VALUE...] PROGRAM [ARGUMENT...]: runs it with no display
# at all; its exit code in $status, its output in $work/NAME.out and .err.
run() {
  local name=$1
  shift
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" </dev/null \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
}
# expect NAME STATUS: the exit code of the run NAME.
expect() {
  [[ $status == "$2" ]] || fail "$1: expected exit code $2, got $status
stdout: $(cat "$work/$1.out")
stderr: $(cat "$work/$1.err")"
}
lines_of() { wc -l <"$1"; }

for option in --help -h "-style fusion --help --debug-log=$work/d.log"; do
  # shellcheck disable=SC2086 # the options are words
  run help "$program" $option
  expect help 0
  [[ -s $work/help.err ]] && fail "help ($option) wrote to standard error: $(cat "$work/help.err")"
  for wanted in "Usage: lines" --help --version --debug-log=FILE lines_debuglog=FILE; do
    grep -qF -- "$wanted" "$work/help.out" || fail "help ($option) lacks '$wanted': $(cat "$work/help.out")"
  done
done

for option in --version -v; do
  run version "$program" "$option"
  expect version 0
  [[ $(cat "$work/version.out") == "lines $version" ]] ||
    fail "version ($option): expected 'lines $version', got '$(cat "$work/version.out")'"
done

# A renamed program file names itself and its own variable.
cp "$program" "$work/plot"
run renamed "$work/plot" --help
expect renamed 0
grep -qF "plot_debuglog=FILE" "$work/renamed.out" || fail "renamed: no plot_debuglog in the help"

for option in --frobnicate -x a.txt --debug-log; do
  run wrong "$program" "$option"
  expect wrong 2
  [[ -s $work/wrong.out ]] && fail "wrong option $option wrote to standard output"
  grep -q "^lines: " "$work/wrong.err" || fail "wrong option $option: no message: $(cat "$work/wrong.err")"
done

# No display: one line naming what is missing, exit code 1, no core dump.
run nodisplay "$program"
expect nodisplay 1
[[ $(lines_of "$work/nodisplay.err") == 1 ]] || fail "no display: expected one line, got: $(cat "$work/nodisplay.err")"
grep -qF "DISPLAY is not set" "$work/nodisplay.err" || fail "no display: $(cat "$work/nodisplay.err")"
# A display that is named but not there (a display number no server uses).
run unreachable DISPLAY=:999 "$program" -style fusion
expect unreachable 1
[[ $(lines_of "$work/unreachable.err") == 1 ]] || fail "unreachable: expected one line, got: $(cat "$work/unreachable.err")"
grep -qF '":999"' "$work/unreachable.err" || fail "unreachable: $(cat "$work/unreachable.err")"
# Wayland without its runtime folder: still the one line, though the Wayland
# client library writes a line of its own.
run noruntime -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland "$program"
expect noruntime 1
[[ $(lines_of "$work/noruntime.err") == 1 ]] || fail "no runtime folder: expected one line, got: $(cat "$work/noruntime.err")"
grep -qF "no Wayland display" "$work/noruntime.err" || fail "no runtime folder: $(cat "$work/noruntime.err")"
# A platform Qt has no plugin for: the one line, and the plugins it has.
run noplugin "$program" -platform foo
expect noplugin 1
[[ $(lines_of "$work/noplugin.err") == 2 ]] || fail "no plugin: expected two lines, got: $(cat "$work/noplugin.err")"
grep -qF 'platform "foo"' "$work/noplugin.err" || fail "no plugin: $(cat "$work/noplugin.err")"
grep -qE '^lines: Available platform plugins are: .*\boffscreen\b.*\.$' "$work/noplugin.err" ||
  fail "no plugin: the list of plugins is missing: $(cat "$work/noplugin.err")"
grep -qE '\bxcb\b' "$work/noplugin.err" || fail "no plugin: xcb not listed: $(cat "$work/noplugin.err")"

# With a display, Qt's options beside the program's own open the window.
start_x11 1280x1024x24
xvfb=${pids[-2]}  # the server, the window manager after it
echo '* { font-size: 14pt }' >"$work/style.qss"
"$program" -style fusion -stylesheet "$work/style.qss" -reverse --debug-log="$work/d.log" \
  >"$work/program.log" 2>&1 &
pid=$!
pids+=("$pid")
shown_window Form1 >/dev/null || fail "no window Form1 with Qt's options"
grep -q "Unknown option\|lines: " "$work/program.log" && fail "the options were refused"
kill "$pid"

# Too few file descriptors, on a display that is there: whatever the limit,
# one line that says so, exit code 1, never a window (Qt's start would
# blame the display, or open a window that never paints).
refuses_few_descriptors "$program"
# As many as it needs beside the standard three, the log among them: the
# window opens and paints, and a failure brings up its box.
source "$(dirname "$0")/failure_session.sh"
limit=$((needed + 3))
under "$limit" "$program" --debug-log="$work/enough.log" </dev/null >"$work/program.log" 2>&1 &
program_pid=$!
await_window
keys_to "$window" Return
box lines
keys_to "$box" Escape
ends_with_zero "ulimit -n $limit with a debug log"
grep -qF 'TApplication.HandleException "" is an invalid float' "$work/enough.log" ||
  fail "ulimit -n $limit: the debug log holds $(cat "$work/enough.log")"

# The X server goes away under the window: Qt's line, then the program's
# own, exit code 1.
"$program" </dev/null >"$work/program.log" 2>&1 &
program_pid=$!
await_window
kill "$xvfb"
ends_lost "$program_pid" "X server" \
  "lines: the window is lost: the connection to the X11 display \"$DISPLAY\" (DISPLAY) broke"
echo "command line: help, version, wrong options, no display, Qt's options, too few descriptors and a display gone as expected"
