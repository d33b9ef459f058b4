# SPDX-License-Identifier: MIT
"""What the program on a Wayland compositor shows, read over AT-SPI.

Run by e2e_wayland.sh inside its session bus with the accessibility bus up;
waits, with a generous deadline, for one state of the program and fails if
it does not come:

  python3 e2e_wayland.py APPLICATION_NAME labels TEXT TEXT
      the main window's two result labels read these texts
  python3 e2e_wayland.py APPLICATION_NAME alert TEXT
      an alert is showing whose description holds TEXT
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

DEADLINE = 60  # seconds


def children(node):
    """The children still there: one may go while it is asked for."""
    found = (node.get_child_at_index(i) for i in range(node.get_child_count()))
    return [child for child in found if child is not None]


def application(name):
    return next((app for app in children(Atspi.get_desktop(0)) if app.get_name() == name), None)


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def labels(app):
    return [n.get_name() for w in children(app) if w.get_role_name() == "frame"
            for n in children(w) if n.get_role_name() == "label"]


def alerts(app):
    return [n.get_description() for n in walk(app)
            if n.get_role_name() == "alert" and showing(n)]


def main():
    name, what, *texts = sys.argv[1:]
    if what == "labels":
        def seen(app):
            return labels(app)

        def holds(got):
            return all(t in got for t in texts)
    else:
        def seen(app):
            return alerts(app)

        def holds(got):
            return any(texts[0] in d for d in got)
    deadline = time.monotonic() + DEADLINE
    got = None
    while time.monotonic() < deadline:
        try:
            app = application(name)
            if app is not None:
                got = seen(app)
                if holds(got):
                    return 0
        except GLib.Error:
            pass  # an object still being made or already gone
        time.sleep(0.1)
    print(f"{what}: expected {texts!r} within {DEADLINE} s, got {got!r}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
