#!/usr/bin/env python3
"""Owns the display's clipboard with TEXT as its plain text, as an application that copied it
does, and stays until it is ended.
Usage: clipboard-owner.py TEXT, or clipboard-owner.py --file PATH for a text too long for an
argument."""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
if sys.argv[1] == "--file":
    with open(sys.argv[2], encoding="utf-8") as source:
        text = source.read()
else:
    text = sys.argv[1]
clipboard.set_text(text, -1)
print("ready", flush=True)
Gtk.main()
