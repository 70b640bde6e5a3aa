#!/usr/bin/env python3
"""Types the letters it reads, one a line, as a keyboard gives them (XTest), and answers each with
a line once the X server has it: one process for many keys, so a busy machine that is slow to
start programs still types steadily. Usage: type-keys.py (on $DISPLAY)"""
import sys

from Xlib import X, XK, display
from Xlib.ext import xtest


def main():
    screen = display.Display()
    print("ready", flush=True)
    for line in sys.stdin:
        code = screen.keysym_to_keycode(XK.string_to_keysym(line.strip()))
        for kind in (X.KeyPress, X.KeyRelease):
            xtest.fake_input(screen, kind, code)
        screen.sync()
        print("typed", flush=True)
    return 0


sys.exit(main())
