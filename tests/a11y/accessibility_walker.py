#!/usr/bin/python3
"""Reads the whole accessibility tree of one process over and over, as a screen reader does.

    accessibility_walker.py PID

Prints "ready" once the process shows on the bus (or "absent" when it never does), then
"walk N NODES MS" after each whole walk. The client's cache stays on, as with Orca through
pyatspi: every node is read, depth first, each child asked for by the count of children the
cache holds for its parent (see cached_count and walk). A line
"restart" on stdin drops the walk under way and starts a new one from the top at once (the
test sends it right after a press, so that a form is read from the first moment it is
there). Objects that vanish in the middle of a walk are expected while pages build; the walk
just goes on. Runs until stdin closes.
"""
import os
import sys
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

restart = threading.Event()


def listen():
    for line in sys.stdin:
        if line.strip() == "restart":
            restart.set()
    os._exit(0)


def find_app(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            pass
    return None


def read_node(node):
    """What a screen reader asks of one node; returns how many children it says it has."""
    node.get_role()
    node.get_name()
    node.get_description()
    node.get_state_set().get_states()
    node.get_index_in_parent()
    text = node.get_text_iface()
    if text is not None:
        Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
    return node.get_child_count()


# The most children each node has been seen with: what a client's cache holds. Children that
# are added are announced and join the cache; a child that merely goes out of sight (a scroll
# bar as a form settles) is not, and the cache goes on counting it.
counted = {}


def cached_count(node):
    count = max(read_node(node), counted.get(node, 0))
    counted[node] = count
    return count


def walk(app):
    """Nodes read, or None when a restart came first.

    Depth first, and a child is asked for only once the one before it has been read to its
    last descendant, as pyatspi's iteration over a node and a screen reader's review of the
    window do: between a node's count of children and the last of them, the tree below the
    first ones is read, and a form laid out meanwhile may have fewer children than counted.
    """
    nodes = 1
    try:
        pending = [[app, cached_count(app), 0]]
    except GLib.Error:
        return nodes
    while pending:
        if restart.is_set():
            return None
        top = pending[-1]
        node, count, index = top
        if index >= count:
            pending.pop()
            continue
        top[2] = index + 1
        try:
            child = node.get_child_at_index(index)
            if child is None:
                continue
            nodes += 1
            pending.append([child, cached_count(child), 0])
        except GLib.Error:
            pass  # gone while we read it
    return nodes


def main():
    pid = int(sys.argv[1])
    threading.Thread(target=listen, daemon=True).start()
    app = None
    deadline = time.monotonic() + 20
    while app is None and time.monotonic() < deadline:
        app = find_app(pid)
        if app is None:
            time.sleep(0.1)
    if app is None:
        print("absent", flush=True)
        return 1
    print("ready", flush=True)
    n = 0
    while True:
        restart.clear()
        started = time.monotonic()
        nodes = walk(app)
        if nodes is None:
            continue
        n += 1
        print("walk", n, nodes, int((time.monotonic() - started) * 1000), flush=True)


if __name__ == "__main__":
    sys.exit(main())
