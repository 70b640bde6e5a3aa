#!/usr/bin/env python3
"""Sends a window manager's close request (WM_DELETE_WINDOW) to each viewable window named
NAME, or with --count only prints how many there are. Usage: close-window.py DISPLAY NAME [--count]"""
import sys

from Xlib import X, display, protocol

from xwindows import viewable_named


def main():
    screen = display.Display(sys.argv[1])
    delete = screen.intern_atom("WM_DELETE_WINDOW")
    protocols = screen.intern_atom("WM_PROTOCOLS")
    targets = [
        w
        for w in viewable_named(screen.screen().root, sys.argv[2])
        if delete in (w.get_wm_protocols() or [])
    ]
    if "--count" in sys.argv:
        print(len(targets))
        return 0
    for window in targets:
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
        )
        window.send_event(event)
    screen.sync()
    print(len(targets))
    return 0 if targets else 1


sys.exit(main())
