#!/usr/bin/python3
"""Reads the whole accessibility tree of one process over and over, as a screen reader does.

    accessibility_walker.py PID [MAX_NODES]

Prints "ready" once the process shows on the bus (or "absent" when it never does), then
"walk N NODES MS" after each walk. A walk goes breadth first, so the window's upper levels,
where pages are put in and taken out, are read on every walk; it stops after MAX_NODES nodes
(800 unless told), as a screen reader reads what is near the focus rather than every cell of
a long table. Objects that vanish in the middle of a walk are
expected while pages build; the walk just goes on. Runs until it is killed or stdin closes.
"""
import collections
import os
import sys
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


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
    """Everything a screen reader asks of one node; returns its children."""
    node.get_role()
    node.get_name()
    node.get_description()
    node.get_state_set().get_states()
    node.get_index_in_parent()
    node.get_parent()
    for relation in node.get_relation_set() or []:
        for t in range(relation.get_n_targets()):
            target = relation.get_target(t)
            if target is not None:
                target.get_name()
    text = node.get_text_iface()
    if text is not None:
        Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
    value = node.get_value_iface()
    if value is not None:
        Atspi.Value.get_current_value(value)
    children = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            children.append(child)
    return children


def walk(app, max_nodes):
    nodes = 0
    pending = collections.deque([app])
    while pending and nodes < max_nodes:
        node = pending.popleft()
        nodes += 1
        node.clear_cache()
        try:
            pending.extend(read_node(node))
        except GLib.Error:
            pass  # gone while we read it
    return nodes


def main():
    pid = int(sys.argv[1])
    max_nodes = int(sys.argv[2]) if len(sys.argv) > 2 else 800
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)),
                     daemon=True).start()
    app = None
    deadline = time.monotonic() + 20
    while app is None and time.monotonic() < deadline:
        app = find_app(pid)
        if app is None:
            time.sleep(0.1)
    if app is None:
        print("absent", flush=True)
        return 1
    app.set_cache_mask(Atspi.Cache.NONE)
    print("ready", flush=True)
    n = 0
    while True:
        n += 1
        started = time.monotonic()
        nodes = walk(app, max_nodes)
        print("walk", n, nodes, int((time.monotonic() - started) * 1000), flush=True)


if __name__ == "__main__":
    sys.exit(main())
