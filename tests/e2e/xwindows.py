"""The viewable X windows that carry a given name, for the helper scripts beside this file."""
from Xlib import X


def windows(window):
    for child in window.query_tree().children:
        yield child
        yield from windows(child)


def viewable_named(root, name):
    return [
        window
        for window in windows(root)
        if window.get_wm_name() == name and window.get_attributes().map_state == X.IsViewable
    ]
