#!/usr/bin/env python3
"""A small window in the screen's top-left corner from which a file can be dragged, as from a
file manager. It offers URI as a text/uri-list, says "ready" once it is on the screen and "ended" when a drag
from it is over, and stays until it is ended.
Usage: drag-source.py URI"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

uri = sys.argv[1]
window = Gtk.Window(title="drag-source")
window.set_default_size(120, 120)
window.move(0, 0)
area = Gtk.EventBox()
area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
area.drag_source_add_uri_targets()
area.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris([uri]))
area.connect("drag-end", lambda _w, _c: print("ended", flush=True))
window.add(area)
window.connect("destroy", Gtk.main_quit)
# Only a mapped window gets the button press that starts the drag.
window.connect("map-event", lambda _w, _e: print("ready", flush=True))
window.show_all()
Gtk.main()
