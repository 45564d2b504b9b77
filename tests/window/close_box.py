# Sends WM_DELETE_WINDOW to a window, as a window manager does when its close box is clicked.
import sys

from Xlib import X, display
from Xlib.protocol import event

d = display.Display()
win = d.create_resource_object("window", int(sys.argv[1], 0))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
message = event.ClientMessage(window=win, client_type=protocols,
                              data=(32, [delete, X.CurrentTime, 0, 0, 0]))
win.send_event(message, event_mask=X.NoEventMask)
d.sync()  # flush() alone loses messages
