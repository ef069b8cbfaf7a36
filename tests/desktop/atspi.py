#!/usr/bin/python3
"""Finds controls of the running program through the accessibility bus, so that a desktop check can
click them with the real pointer (xdotool) wherever the layout put them.

  atspi.py centre ROLE NAME [TIMEOUT]   prints "x y", the centre of the first showing control of
                                        that role whose accessible name is NAME (or starts with
                                        NAME when it ends in '*')
  atspi.py dump                         prints "role<TAB>name" of every showing control
  atspi.py windows                      prints "role<TAB>name" of every showing top-level
  atspi.py texts ROLE WINDOW            prints the names of the showing controls of a role inside
                                        the top-level named WINDOW ('*': every top-level)
  atspi.py box ROLE NAME                prints "x y width height" of that showing control
  atspi.py focused                      prints "role<TAB>name" of the control holding the keyboard
                                        focus (its row when the focus is in a list or table)
Exit status 1 when nothing matched in time; 3 with "scroll X Y up|down" when the row lies outside
its list's visible part (scroll the wheel at X Y and ask again).
"""
import sys
import time

import pyatspi


def program(timeout=10):
    # The program joins the accessibility bus a moment after its windows show.
    deadline = time.time() + timeout
    while True:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and (app.name or '').lower() == 'kestrova':
                return app
        if time.time() >= deadline:
            return None
        time.sleep(0.2)


# Menus hang from the menu bar: a search for a menu item looks only where menus can be, which spares
# a walk over every row of the window's lists.
MENU_PATH = ('application', 'frame', 'window', 'dialog', 'menu bar', 'menu', 'menu item', 'popup menu')


def walk(acc, depth=0, only=None):
    if acc is None or depth > 40:
        return
    if only is not None and depth > 0:
        try:
            if acc.getRoleName() not in only:
                return
        except Exception:
            return
    yield acc
    try:
        count = acc.childCount
    except Exception:
        return
    # Long lists and tables: their first rows are enough to find a control.
    for i in range(min(count, 400)):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, only)


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def matches(acc, role, name):
    try:
        if acc.getRoleName() != role:
            return False
        own = acc.name or ''
    except Exception:
        return False
    return own.startswith(name[:-1]) if name.endswith('*') else own == name


def scroller(acc):
    """The on-screen box of the list or table a row belongs to, None for other controls."""
    try:
        parent = acc.parent
        while parent is not None and parent.getRoleName() not in ('list', 'table', 'tree table'):
            parent = parent.parent
        return parent.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) if parent is not None else None
    except Exception:
        return None


def centre(role, name, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        app = program()
        hidden_row = None
        for acc in walk(app, only=MENU_PATH if role == 'menu item' else None):
            if matches(acc, role, name) and not showing(acc) and hidden_row is None:
                hidden_row = acc
            if matches(acc, role, name) and showing(acc):
                try:
                    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                except Exception:
                    continue
                if box.width > 0 and box.height > 0:
                    x, y = box.x + box.width // 2, box.y + box.height // 2
                    view = scroller(acc)
                    if view is not None and not view.y <= y < view.y + view.height:
                        # Outside its list's visible part: the caller scrolls with the wheel.
                        print('scroll', view.x + view.width // 2, view.y + view.height // 2,
                              'up' if y < view.y else 'down')
                        return 3
                    print(x, y)
                    return 0
        # A row scrolled out of its list: the list's box and the way to scroll.
        view = scroller(hidden_row) if hidden_row is not None else None
        if view is not None and view.width > 0:
            try:
                box = hidden_row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                up = box.height > 0 and box.y < view.y
            except Exception:
                up = False
            print('scroll', view.x + view.width // 2, view.y + view.height // 2, 'up' if up else 'down')
            return 3
        time.sleep(0.2)
    return 1


def windows():
    app = program()
    for i in range(app.childCount if app else 0):
        top = app.getChildAtIndex(i)
        if top is not None and showing(top):
            print('%s\t%s' % (top.getRoleName(), top.name))
    return 0


def texts(role, window):
    app = program()
    for i in range(app.childCount if app else 0):
        top = app.getChildAtIndex(i)
        if top is None or (window != '*' and top.name != window) or not showing(top):
            continue
        for acc in walk(top):
            if matches(acc, role, '*') and showing(acc):
                print(acc.name)
    return 0


def box(role, name):
    for acc in walk(program()):
        if matches(acc, role, name) and showing(acc):
            try:
                extents = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            except Exception:
                continue
            if extents.width > 0 and extents.height > 0:
                print(extents.x, extents.y, extents.width, extents.height)
                return 0
    return 1


def focused():
    app = program()
    found = None
    for i in range(app.childCount if app else 0):
        top = app.getChildAtIndex(i)
        try:
            if top is None or not top.getState().contains(pyatspi.STATE_ACTIVE):
                continue
        except Exception:
            continue
        for acc in walk(top):
            try:
                states = acc.getState()
                if not (states.contains(pyatspi.STATE_FOCUSED) and states.contains(pyatspi.STATE_SHOWING)):
                    continue
                # A list's current row and a tab bar's current tab say "focused" whether or not
                # their list holds the focus: they count only inside a focused container.
                if acc.getRoleName() in ('list item', 'table cell', 'page tab', 'tree item'):
                    if not acc.parent.getState().contains(pyatspi.STATE_FOCUSED):
                        continue
            except Exception:
                continue
            # The deepest focused node: a focused list's current row rather than the list.
            found = acc
    if found is None:
        return 1
    print('%s\t%s' % (found.getRoleName(), found.name))
    return 0


def dump():
    for acc in walk(program()):
        if showing(acc):
            print('%s\t%s' % (acc.getRoleName(), acc.name))
    return 0


def main(argv):
    if argv[:1] == ['dump']:
        return dump()
    if len(argv) >= 3 and argv[0] == 'centre':
        return centre(argv[1], argv[2], float(argv[3]) if len(argv) > 3 else 10)
    if len(argv) == 3 and argv[0] == 'box':
        return box(argv[1], argv[2])
    if argv[:1] == ['focused']:
        return focused()
    if argv[:1] == ['windows']:
        return windows()
    if len(argv) == 3 and argv[0] == 'texts':
        return texts(argv[1], argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
