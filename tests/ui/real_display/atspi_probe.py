#!/usr/bin/python3
"""Asks the accessibility bus (AT-SPI, as a screen reader does) about one program.

  atspi_probe.py tree PID         every object of the program's windows, one a line:
                                  depth, role, name and states, separated by " | ", and for
                                  an editable text what it holds
  atspi_probe.py press PID NAME   does the first action ("Press") of the push button NAME
  atspi_probe.py focus PID        prints "ready", then role and name of each object of the
                                  program that takes the focus, until standard input closes;
                                  for a row of a list also "ROW of COUNT"; PID 0: of every
                                  program, those started later included
  atspi_probe.py extents PID      role, name and screen rectangle (x,y,width,height) of every
                                  showing object of the program, one a line
  atspi_probe.py events PID       prints "ready", then the type of each event of the program
                                  (text changes, focus, caret moves) and its source's role, until
                                  standard input closes; PID 0: of every program

Waits a few seconds for the program to show up on the bus; fails when it does not.
A program sends only the events that it knows a listener for: it asks the registry once it
is on the bus and hears of later listeners some time after they register. A listener that
must hear a program's first events starts before the program (PID 0).
"""

import sys
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 10


def find_application(pid):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            try:
                if application is not None and application.get_process_id() == pid:
                    if application.childCount > 0:
                        return application
            except GLib.Error:
                pass
        time.sleep(0.1)
    sys.exit("no application with process id %d on the accessibility bus" % pid)


def describe(accessible):
    states = ",".join(sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates()))
    return "%s | %s | %s" % (accessible.getRoleName(), accessible.name, states)


def tree(accessible, depth=0):
    line = "%d | %s" % (depth, describe(accessible))
    if accessible.getState().contains(pyatspi.STATE_EDITABLE):
        text = accessible.queryText()
        line += " | " + text.getText(0, text.characterCount)
    print(line)
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            tree(child, depth + 1)


def press(application, name):
    matches = pyatspi.findAllDescendants(
        application,
        lambda a: a.getRoleName() == "push button" and a.name == name)
    if not matches:
        sys.exit("no push button named %r" % name)
    matches[0].queryAction().doAction(0)


def position(accessible):
    """ " | ROW of COUNT" for a row of a list, as a screen reader says it; else empty."""
    try:
        parent = accessible.parent
        table = parent.queryTable()
        row = table.getRowAtIndex(accessible.getIndexInParent())
        return " | %d of %d" % (row + 1, table.nRows) if row >= 0 else ""
    except (NotImplementedError, GLib.Error, AttributeError):
        return ""


def listen(on_event, kinds):
    """Calls on_event for every event of kinds, after printing "ready", until stdin closes."""
    def on_input(channel, condition):
        if condition & (GLib.IO_HUP | GLib.IO_ERR) or not channel.readline():
            pyatspi.Registry.stop()
            return False
        return True

    for kind in kinds:
        pyatspi.Registry.registerEventListener(on_event, kind)
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()),
                      GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, on_input)
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()


def watch_focus(pid):
    def on_event(event):
        try:
            if event.detail1 == 1 and pid in (0, event.host_application.get_process_id()):
                print("%s | %s%s" % (event.source.getRoleName(), event.source.name,
                                     position(event.source)), flush=True)
        except GLib.Error:
            pass

    listen(on_event, ("object:state-changed:focused",))


def extents(accessible):
    state = accessible.getState()
    if state.contains(pyatspi.STATE_SHOWING):
        try:
            box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print("%s | %s | %d,%d,%d,%d" % (accessible.getRoleName(), accessible.name,
                                             box.x, box.y, box.width, box.height))
        except NotImplementedError:
            pass
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            extents(child)


def watch_events(pid):
    def on_event(event):
        try:
            if pid in (0, event.host_application.get_process_id()):
                print("%s | %s" % (event.type, event.source.getRoleName()), flush=True)
        except GLib.Error:
            pass

    listen(on_event, ("object:text-changed", "object:state-changed:focused",
                      "object:text-caret-moved"))


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    listener = command in ("focus", "events")
    application = find_application(pid) if pid != 0 or not listener else None
    if command == "tree":
        tree(application)
    elif command == "press":
        press(application, sys.argv[3])
    elif command == "focus":
        watch_focus(pid)
    elif command == "extents":
        for window in range(application.childCount):
            extents(application.getChildAtIndex(window))
    elif command == "events":
        watch_events(pid)
    else:
        sys.exit("unknown command %r" % command)


if __name__ == "__main__":
    main()
