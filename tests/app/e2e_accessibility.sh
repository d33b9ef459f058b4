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

# A session bus of our own, gone with the test, and a runtime folder of our
# own: the accessibility bus puts its socket there, and in the one shared
# folder a test beside this one would take it over. What the bus and the
# services it starts print goes to a log of its own; the test's messages
# come through fd 3.
if [[ -z ${E2E_PRIVATE:-} ]]; then
  E2E_PRIVATE=$(mktemp -d)
  mkdir -m 700 "$E2E_PRIVATE/runtime"
  export E2E_PRIVATE XDG_RUNTIME_DIR=$E2E_PRIVATE/runtime
  exec 3>&2
  exec dbus-run-session -- bash "$0" "$@" 2>"$E2E_PRIVATE/bus.log"
fi
exec 2>&3 3>&-

source "$(dirname "$0")/../x11_session.sh"
trap 'cleanup; rm -rf "$E2E_PRIVATE"' EXIT
ln -s "$E2E_PRIVATE/bus.log" "$work/bus.log"
logs+=(bus)
harmless_lines+=(
  # dbus-daemon may not raise its limit of open files in a container.
  'Failed to set fd limit'
  # The buses starting the accessibility services on their first request.
  "Activating service name='org.a11y."
  "Successfully activated service 'org.a11y."
  'SpiRegistry daemon is running'
)
start_x11 1280x1024x24
export LC_ALL=C.UTF-8

# The accessibility bus, started on the first request as in a desktop
# session; its registry comes with the first client.
wait_for 60 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress || fail "the accessibility bus: expected its address, got none"
address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress | tr -d ' ')
# Its registry answering: a client that finds none gives up at once.
wait_for 60 dbus-send --bus="$address" --print-reply --dest=org.a11y.atspi.Registry \
  /org/a11y/atspi/registry org.freedesktop.DBus.Peer.Ping ||
  fail "the accessibility registry: expected it answering on $address, got no answer"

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
