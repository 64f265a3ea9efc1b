#!/usr/bin/python3
"""The program as a screen reader reads it, over the accessibility bus (AT-SPI): the window's
tree, the plot's description through a run, and the changes a listener is told of.

Run inside an X session (xrun.sh) and a session bus of its own (dbus-run-session); it starts the
accessibility bus itself. SORTVIS_BIN names the program."""

import json
import os
import subprocess
import re
import sys
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def start_bus():
    launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"])
    from gi.repository import Gio, GLib

    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for _ in range(200):
        owned = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameHasOwner",
                                  GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                  Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        if owned:
            return launcher
        time.sleep(0.05)
    sys.exit("the accessibility bus did not start")


launcher = start_bus()
import pyatspi  # noqa: E402  (it connects to the bus started above)
from gi.repository import GLib  # noqa: E402

# What the listener is told, as (time, kind, role, value). A screen reader reads a new
# description when told; the listener must not, for the program answers only between its steps.
events = []


def on_change(event):
    # By the object itself: asking its role would wait for the program's next step.
    source = event.source
    if event.type.minor == "accessible-description":
        events.append((time.monotonic(), "description", source, None))
    elif event.type.minor == "accessible-name":
        events.append((time.monotonic(), "name", source, event.source.name))
    elif event.type.minor == "sensitive":
        events.append((time.monotonic(), "enabled" if event.detail1 else "disabled", source, None))


pyatspi.Registry.registerEventListener(on_change, "object:property-change:accessible-description",
                                       "object:property-change:accessible-name",
                                       "object:state-changed:sensitive")


def pump(seconds):
    """Lets the listener receive what has come, for `seconds`."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.001)


def wait_for(what, predicate, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        pump(0.02)
    check(False, "timed out waiting for " + what)
    return None


def selector_items():
    """The selector's items in its order: the program's help lists its algorithms, and one's own
    sort comes last."""
    help_text = subprocess.run([os.environ["SORTVIS_BIN"], "--help"], capture_output=True,
                               text=True, check=True).stdout
    section = help_text.split("Algorithms:\n", 1)[1].split("\n\n", 1)[0]
    return [line.split(None, 1)[1].split(": ", 1)[0] for line in section.splitlines()] + [
        "Your own sort\u2026"]


env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
program = subprocess.Popen([os.environ["SORTVIS_BIN"], "--algorithm", "selection", "--speed", "20",
                            "--seed", "7"], env=env)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == program.pid:
            return app
    return None


def frame():
    app = application()
    if app and app.childCount and app[0].childCount:
        return app[0]
    return None


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def press(button):
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    check(False, "no Press action on " + button.name)


def enabled(control):
    control.clear_cache()
    return control.getState().contains(pyatspi.STATE_SENSITIVE)


def description(control):
    control.clear_cache()
    return control.description


def name(control):
    control.clear_cache()
    return control.name


try:
    window = wait_for("the window on the bus", frame)
    if not window:
        sys.exit(1)

    # The tree: every node has a name, the bevel around the plot is no node of its own.
    def tree(node, depth=0):
        yield depth, node.getRoleName(), node.name
        for child in node:
            yield from tree(child, depth + 1)

    seen = list(tree(window))
    for line in seen:
        print("  " * line[0] + f"{line[1]}: {line[2]!r}")
    check([line[1:] for line in seen] == [
        ("frame", "Visualization of sorting"),
        ("push button", "Random"),
        ("canvas", "Plot of the values"),
        ("push button", "Start"),
        ("slider", "Pause per step in milliseconds"),
        ("label", "Speed :"),
        ("label", "max"),
        ("label", "min"),
        ("combo box", "SelectionSort"),  # named by its item; its list by what it picks
        ("list", "Sorting algorithm"),
    ] + [("list item", item) for item in selector_items()] + [
        ("label", " Select type of sorting:"),
    ], "the window's tree: roles and names")
    check(all(name.strip() for _, _, name in seen), "a node without a name")

    random, plot, start, slider = window[0], window[1], window[2], window[3]

    # Data first: the description is the tooltip, with no run's state yet.
    press(random)
    wait_for("Start enabled", lambda: enabled(start))
    check(description(plot).startswith("Seed 7; the same data again: sortvis --seed 7"),
          "the plot's description after Random: " + repr(description(plot)))

    events.clear()
    press(start)
    if wait_for("a running description", lambda: description(plot).startswith("Running\n")):
        lines = description(plot).split("\n")
        check(len(lines) == 6 and lines[1] == "SelectionSort" and
              lines[2].endswith((" step", " steps")) and
              lines[5].startswith("Seed 7"), "the description during a run: " + repr(lines))
    pump(1.5)

    # At 10 ms a step the costs change faster than anyone reads; they are told at their pace.
    told = [e[0] for e in events if e[1:3] == ("description", plot)]
    seconds = time.monotonic() - told[0] if told else 0
    print(f"{len(told)} description changes told in the first {seconds:.2f} s", flush=True)
    check(len(told) >= 10, "too few changes told during the run")
    check(len(told) <= 20 * seconds + 2, "more changes told than the costs' pace allows")

    # Paused: the state names the step on screen and the latest one.
    key("space")
    state = wait_for("a paused description", lambda: description(plot).split("\n")[0]
                     if description(plot).startswith("Paused at step ") else None)
    if state:
        latest = state.split(" ")[-1]
        check(state == f"Paused at step {latest} of {latest}", "paused: " + repr(state))
        check(name(window) == "Visualization: SelectionSort (paused)",
              "the window's name while paused: " + name(window))
        key("comma")
        back = f"Paused at step {int(latest.replace(',', '')) - 1:,} of {latest}"
        check(wait_for("a step back told", lambda: description(plot).startswith(back + "\n")),
              "after a step back: " + repr(description(plot).split("\n")[0]))
        # The rest at the slowest pace, so that the end stands clear of the last step.
        slider.queryValue().currentValue = 50
        key("space")
        check(wait_for("the run going on", lambda: description(plot).startswith("Running\n")),
              "resumed: " + repr(description(plot).split("\n")[0]))

    # Only listening now, until "Random" is enabled again: the run has returned.
    end = time.monotonic() + 60
    while time.monotonic() < end and not any(e[1:3] == ("enabled", random)
                                            for e in events):
        pump(0.01)
    pump(1.0)
    returned = next((e[0] for e in events if e[1:3] == ("enabled", random)), None)
    if check(returned, "the run did not end"):
        told = [e[0] for e in events if e[1:3] == ("description", plot)]
        # The last step came 50 ms before the end, which is one change told once.
        print("last changes told before the end, ms:",
              [round((t - returned) * 1000, 1) for t in told[-4:]], flush=True)
        check(len([t for t in told if returned - 0.025 <= t <= returned]) == 1,
              "the end was not told exactly once")
        check(not [t for t in told if t > returned], "changes told after the run's end")
    lines = description(plot).split("\n")
    check(len(lines) == 6 and lines[0] == "Done" and lines[1] == "SelectionSort" and
          lines[2] == "300 steps" and lines[5].startswith("Seed 7"),
          "the description at the end: " + repr(lines))
    titles = [e[3] for e in events if e[1:3] == ("name", window)]
    print("titles told:", titles, flush=True)
    # The title names no step: going back while paused changes nothing in it.
    check(titles[:3] == ["Visualization: SelectionSort", "Visualization: SelectionSort (paused)",
                         "Visualization: SelectionSort"] and
          titles[-1] == "Visualization: SelectionSort" if state else False,
          "the title's changes told")

    # A stop: the state names the step the plot stays at.
    press(random)
    wait_for("Start enabled again", lambda: enabled(start))
    check(description(plot).startswith("Seed "), "new data drops the run's state")
    press(start)
    wait_for("a second run", lambda: description(plot).startswith("Running\n"))
    pump(0.5)
    key("Escape")
    if wait_for("a stopped description", lambda: description(plot).startswith("Stopped")):
        lines = description(plot).split("\n")
        check(lines[0] == "Stopped at step " + lines[2].split(" ")[0],
              "stopped: " + repr(lines[:3]))

    # By each comparison the listener hears the comparison on screen, in words, last.
    key("g")
    key("g")
    press(random)
    wait_for("Start enabled for a run by comparison", lambda: enabled(start))
    press(start)
    wait_for("a run by comparison", lambda: description(plot).startswith(
        "Running, each comparison\n"))
    key("space")
    # Selection sort's first comparison of each pass is of a value with itself.
    compares = re.compile(r"compares (\d+) \(at (\d+)\) with (itself|\d+ \(at \d+\)): "
                          r"(\d+ is smaller|they are equal)")
    paused = wait_for("a paused comparison", lambda: description(plot).split("\n")
                      if description(plot).startswith("Paused at comparison ") else None)
    if paused and paused[0].startswith("Paused at comparison 1 "):
        # Paused at once, with only the start behind: one comparison on, to go back from.
        key("period")
        paused = wait_for("the second comparison", lambda: description(plot).split("\n")
                          if description(plot).startswith("Paused at comparison 2 ") else None)
    if check(paused, "no pause at a comparison: " + repr(description(plot))):
        check(compares.fullmatch(paused[-1]), "the words paused: " + repr(paused[-1]))
        number = int(paused[0].split(" ")[3].replace(",", ""))
        key("comma")
        back = wait_for("a comparison back", lambda: description(plot).split("\n")
                        if description(plot).startswith(f"Paused at comparison {number - 1:,} ")
                        else None)
        if check(back, "after a comparison back: " + repr(description(plot))):
            check(compares.fullmatch(back[-1]) and back[-1] != paused[-1],
                  "the words a comparison back: " + repr(back[-1]))

    # With the code window open, the line and the variables follow the words: the line and the
    # variables that the program's trace of the same data gives for the comparison on screen.
    if paused and back:
        origin = back[-2].split("the same data again: ", 1)[1].split()
        traced = subprocess.run([os.environ["SORTVIS_BIN"], *origin[1:], "--algorithm",
                                 "selection", "--trace", "-"], capture_output=True, text=True,
                                check=True).stdout.splitlines()
        listing = json.loads(traced[0])["code"]
        comparisons = [e for e in map(json.loads, traced[1:]) if e["event"] == "compare"]

        def spoken(n):
            event = comparisons[n - 1]
            named = ", ".join(f"{k} = {v}" for k, v in event["vars"].items())
            return f"Line {event['line']}: {listing[event['line'] - 1].strip()}. {named}"

        def paused_at(n):
            lines = description(plot).split("\n")
            return lines if lines[0].startswith(f"Paused at comparison {n:,} ") else None

        key("c")
        shown = wait_for("the line told", lambda: paused_at(number - 1)
                         if description(plot).endswith(spoken(number - 1)) else None)
        if check(shown, "with the code window: " + repr(description(plot))):
            print("told with the code window:", shown[-1], flush=True)
            check(compares.fullmatch(shown[-2]) and shown[-1] == spoken(number - 1),
                  "the words, then the line: " + repr(shown[-2:]))
            for n in (number, number + 1, number):
                key("period" if n > int(description(plot).split(" ")[3].replace(",", ""))
                    else "comma")
                at = wait_for(f"comparison {n:,} with its line",
                              lambda: paused_at(n) if description(plot).endswith(spoken(n))
                              else None)
                check(at and compares.fullmatch(at[-2]),
                      f"comparison {n:,}: " + repr(description(plot).split("\n")[-2:]))
finally:
    program.terminate()
    program.wait()
    launcher.terminate()
    launcher.wait()

print("FAILED" if failures else "passed", flush=True)
sys.exit(1 if failures else 0)
