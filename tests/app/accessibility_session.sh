# SPDX-License-Identifier: MIT
# Shared by the end-to-end tests of what a screen reader meets: the X
# session of x11_session.sh, and around it a session bus of the test's own
# with the accessibility bus on it, its registry answering. Source it first
# thing; it runs the test script again inside the new session bus.
#
# The session bus is gone with the test, and the runtime folder is the
# test's own: the accessibility bus puts its socket there, and in the one
# shared folder a test beside this one would take it over. What the bus and
# the services it starts print goes to a log of its own; the test's messages
# come through fd 3.
if [[ -z ${E2E_PRIVATE:-} ]]; then
  E2E_PRIVATE=$(mktemp -d)
  mkdir -m 700 "$E2E_PRIVATE/runtime"
  export E2E_PRIVATE XDG_RUNTIME_DIR=$E2E_PRIVATE/runtime
  exec 3>&2
  exec dbus-run-session -- bash "$0" "$@" 2>"$E2E_PRIVATE/bus.log"
fi
exec 2>&3 3>&-

source "$(dirname "${BASH_SOURCE[0]}")/../x11_session.sh"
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
# The first key of the test keyboard has openbox take its key bindings anew;
# done here, before a key counts (keyboard_ready.py says why).
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/keyboard_ready.py" ||
  fail "the keyboard: expected openbox done with the test keyboard's keymap, got no answer"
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
