# SPDX-License-Identifier: MIT
"""Readies the keyboard the tests press their keys on, before any key counts.

    python3 keyboard_ready.py

The keys the tests press (xdotool, XTest) come from the X server's test
keyboard. The first of them makes it the keyboard the keys come from, and
the server announces that to every client as a new keymap (MappingNotify).
openbox then gives up all its key bindings and takes them again one by
one; a key pressed in between reaches the focused window instead. Alt+F4
as the first key of a session went now and then to the program's window,
which has no use for it, and the program went on running. Keys typed on
one keyboard all along never meet this.

So this presses Shift, bound to nothing, once, then asks openbox for the
frame extents of a window of its own (_NET_REQUEST_FRAME_EXTENTS) and waits
for the answer: openbox handles what it gets in turn, the new keymap first,
and the server carries out its requests in turn, the bindings taken again
before the answer. Fails if no answer comes within the deadline.
"""
import select
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest
from Xlib.protocol import event

DEADLINE = 60  # seconds

d = display.Display()
root = d.screen().root
shift = d.keysym_to_keycode(XK.XK_Shift_L)
xtest.fake_input(d, X.KeyPress, shift)
xtest.fake_input(d, X.KeyRelease, shift)
d.sync()

extents = d.intern_atom("_NET_FRAME_EXTENTS")
window = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
root.send_event(event.ClientMessage(window=window,
                                    client_type=d.intern_atom("_NET_REQUEST_FRAME_EXTENTS"),
                                    data=(32, [0, 0, 0, 0, 0])),
                event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
d.flush()
deadline = time.monotonic() + DEADLINE
while True:
    while d.pending_events():
        e = d.next_event()
        if e.type == X.PropertyNotify and e.window == window and e.atom == extents:
            window.destroy()
            d.sync()
            sys.exit(0)
    left = deadline - time.monotonic()
    if left <= 0:
        sys.exit(f"openbox's answer to _NET_REQUEST_FRAME_EXTENTS: none within {DEADLINE} s")
    select.select([d], [], [], left)
