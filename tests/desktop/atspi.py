#!/usr/bin/python3
"""Reads and drives the program through the accessibility bus, as a screen reader would.

  atspi.py press NAME [ROLE]   does the first action of the showing node named NAME
  atspi.py wait NAME [ROLE]    waits until a showing node named NAME exists
  atspi.py names               prints "role<TAB>name" of every showing node
NAME may end in "*" (a name that begins so) and in "#N" (the Nth such node, from 1). Nodes are
looked up in the application named "kestrova"; every wait is bounded."""
import sys
import time

import pyatspi


def application():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and (app.name or "").lower() == "kestrova":
                return app
        time.sleep(0.1)
    sys.exit("FAIL: kestrova is not on the accessibility bus")


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        if child is not None and (child.getRole() == pyatspi.ROLE_FRAME or showing(child)):
            yield from walk(child, depth + 1)


def matches(node, name, role):
    pattern = name.rstrip("*")
    named = node.name.startswith(pattern) if name.endswith("*") else node.name == name
    return named and showing(node) and (role is None or node.getRoleName() == role)


def find(name, role=None):
    nth = 1
    if "#" in name:
        name, number = name.rsplit("#", 1)
        nth = int(number)
    for _ in range(100):
        found = [node for node in walk(application()) if matches(node, name, role)]
        if len(found) >= nth:
            return found[nth - 1]
        time.sleep(0.1)
    sys.exit(f"FAIL: no showing node named '{name}'" + (f" ({role})" if role else ""))


def main():
    command = sys.argv[1]
    if command == "names":
        for node in walk(application()):
            if showing(node):
                print(f"{node.getRoleName()}\t{node.name}")
    elif command == "wait":
        find(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    elif command == "press":
        node = find(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
        node.queryAction().doAction(0)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
