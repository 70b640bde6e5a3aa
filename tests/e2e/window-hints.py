#!/usr/bin/env python3
"""Prints, as JSON, the geometry and size hints of the viewable window named NAME and the
screen's size. Usage: window-hints.py DISPLAY NAME"""
import json
import sys

from Xlib import Xutil, display

from xwindows import viewable_named


def main():
    screen = display.Display(sys.argv[1])
    root = screen.screen().root
    for window in viewable_named(root, sys.argv[2]):
        geometry = window.get_geometry()
        origin = window.translate_coords(root, 0, 0)
        hints = window.get_wm_normal_hints()
        flags = hints.flags if hints else 0
        print(json.dumps({
            "x": -origin.x,
            "y": -origin.y,
            "width": geometry.width,
            "height": geometry.height,
            "screen": [screen.screen().width_in_pixels, screen.screen().height_in_pixels],
            "min": [hints.min_width, hints.min_height] if flags & Xutil.PMinSize else None,
            "max": [hints.max_width, hints.max_height] if flags & Xutil.PMaxSize else None,
        }))
        return 0
    return 1


sys.exit(main())
