# SPDX-License-Identifier: MIT
"""Asks a window to close the way the desktop does, without a key.

    python3 close_window.py _NET_CLOSE_WINDOW WINDOW   # as a taskbar asks the window manager
    python3 close_window.py WM_DELETE_WINDOW WINDOW    # as the window manager asks the client
"""
import sys

from Xlib import X, display
from Xlib.protocol import event

how, window_id = sys.argv[1], int(sys.argv[2], 0)
d = display.Display()
window = d.create_resource_object("window", window_id)
if how == "_NET_CLOSE_WINDOW":
    # Source 2: a pager or taskbar, whose requests the window manager follows.
    message = event.ClientMessage(window=window, client_type=d.intern_atom("_NET_CLOSE_WINDOW"),
                                  data=(32, [X.CurrentTime, 2, 0, 0, 0]))
    d.screen().root.send_event(message,
                               event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
elif how == "WM_DELETE_WINDOW":
    message = event.ClientMessage(window=window, client_type=d.intern_atom("WM_PROTOCOLS"),
                                  data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(message)
else:
    sys.exit("unknown request " + how)
# Waits for the server's answer to a round trip before the connection goes:
# the X server drops the requests that it had not yet read from a
# connection that has closed, and it reads late while the window manager
# holds it (taking a window in, activating it).
d.sync()
d.close()
