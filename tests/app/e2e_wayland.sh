#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a native Wayland client of a real compositor: weston
# runs in a window of a private X display, and the program, told to use
# Wayland with DISPLAY still set, opens its window in weston, not on X11.
# What the program asks of the compositor is read from the Wayland client
# library's own trace (WAYLAND_DEBUG=1 on its standard error): the window
# titled "Form1" with the desktop id as its application id, and the keyboard
# given to it. Keys go to weston's window on the X display, and weston passes
# them on over Wayland as it does a user's: a command, whose results are read
# over AT-SPI, then a failure, whose box the debug log and AT-SPI show, and
# Cancel in the box ends the program with exit code 0. Too few file
# descriptors give one line before any window, and the compositor going
# away gives the program's own line after Qt's.
#
#   bash tests/app/e2e_wayland.sh PROGRAM DESKTOP_ID
set -euo pipefail
program=$1
id=$2

# A session bus of our own with the accessibility bus on it, and a runtime
# folder of our own for it and for weston's socket.
source "$(dirname "$0")/accessibility_session.sh"
logs+=(weston client)

# weston with its desktop shell, drawing into a window of the X display
# with the processor (no GPU here), on a socket of the test's own.
socket=lines-e2e
weston --backend=x11-backend.so --use-pixman --no-config --socket="$socket" \
  --width=1200 --height=900 --log="$work/weston.log" >/dev/null 2>&1 &
weston=$!
pids+=("$weston")
wait_for 60 test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston: expected its socket, got none"
# Its window names itself only in _NET_WM_NAME, which xdotool does not
# search: found by its class.
weston_window() { xdotool search --onlyvisible --class '^Weston Compositor$' | sed -n 1p; }
wait_for 60 weston_window || fail "expected weston's window shown, got these shown: $(shown_windows)"
window=$(weston_window)
wait_for 30 managed "$window" || fail "weston's window: expected managed, got $(window_state "$window")"
activate "$window"

# In the sanitizer build, leaks are not looked for here: Qt's Wayland
# plugin, libwayland-client and libxkbcommon keep allocations to the end,
# some of them from a plugin already unloaded when they are reported, which
# no suppression can name. The X11 tests look for the program's own.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland

# Too few file descriptors: whatever the limit, one line that says so and
# exit code 1, never a window that cannot paint.
refuses_few_descriptors "$program"

# The run below has just as many as the program needs beside the standard
# three, its log and a screen reader's bus among them, and works all the same.
# WAYLAND_DEBUG=1: the client library traces every request and event.
WAYLAND_DEBUG=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  under $((needed + 3)) "$program" --debug-log="$work/debug.log" </dev/null >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

traced() { grep -qF -- "$1" "$work/program.log"; }
# How many times the compositor has given the program the keyboard.
keyboard_entered() { grep -cE '^\[ *[0-9.]+\] +wl_keyboard@[0-9]+\.enter\(' "$work/program.log" || true; }
# keyboard_after N: whether the keyboard has come more than N times.
keyboard_after() { (($(keyboard_entered) > $1)); }

wait_for 60 traced 'xdg_toplevel@' || fail "expected the program's window as a Wayland toplevel"
wait_for 60 traced '.set_title("Form1")' || fail "the Wayland window's title: expected Form1"
traced ".set_app_id(\"$id\")" || fail "the Wayland window's application id: expected $id"
wait_for 60 keyboard_after 0 || fail "expected weston to give the program's window the keyboard"
# Natively on Wayland: nothing of the program's shows on the X display.
[[ -z $(xdotool search --name '^Form1$' 2>/dev/null) ]] || fail "the program opened an X11 window"

name=$(basename "$program")
atspi() { /usr/bin/python3 "$(dirname "$0")/e2e_wayland.py" "${name%.*}" "$@" 2>"$work/client.log"; }

enter 2 1 1 3
atspi labels "Угол между прямыми(рад): 0.32175055439664" \
  "Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)" ||
  fail "the command's results: $(cat "$work/client.log")"

# A failure: the box is a window of its own that takes the keyboard.
entered=$(keyboard_entered)
enter abc 1 1 3
atspi alert '"abc" is an invalid float' || fail "the failure's box: $(cat "$work/client.log")"
grep -qF 'TApplication.HandleException "abc" is an invalid float' "$work/debug.log" ||
  fail "the debug log: expected the failure, got: $(cat "$work/debug.log" 2>/dev/null)"
traced '.set_title("lines")' || fail "the box's Wayland window: expected the title lines"
wait_for 60 keyboard_after "$entered" || fail "expected the box to get the keyboard"

# Cancel: the focus starts on OK.
keys_to "$window" Tab space
ends_with_zero_after 60 "$program_pid" Cancel

# The compositor goes away under the window: Qt's line, then the program's
# own, exit code 1.
: >"$work/program.log"
WAYLAND_DEBUG=1 "$program" </dev/null >>"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
wait_for 60 keyboard_after 0 || fail "expected weston to give the program's window the keyboard"
kill "$weston"
ends_lost "$program_pid" compositor \
  "lines: the window is lost: the connection to the Wayland display \"$socket\" (WAYLAND_DISPLAY) broke"
echo "the window on Wayland: too few descriptors refused; titled, with its application id, a command, a failure and Cancel; the compositor gone"
