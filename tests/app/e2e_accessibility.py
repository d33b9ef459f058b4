# SPDX-License-Identifier: MIT
"""The real program as a screen reader meets it over AT-SPI.

Run by e2e_accessibility.sh inside a session bus of its own with the
accessibility bus up and the program started; prints the program's
accessibility tree, then checks it and what a command and a failure tell:

  python3 e2e_accessibility.py APPLICATION_NAME

Every step waits for the state or the event it needs, with a generous
deadline, never for a fixed time.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

DEADLINE = 60  # seconds, for each wait

ANGLE = "Угол между прямыми(рад): 0.32175055439664"
CROSSING = "Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)"


class Failure(Exception):
    pass


def expect(what, expected, got):
    if expected != got:
        raise Failure(f"{what}: expected {expected!r}, got {got!r}")


def children(node):
    """The children still there: one may go while it is asked for."""
    found = (node.get_child_at_index(i) for i in range(node.get_child_count()))
    return [child for child in found if child is not None]


def role(node):
    return node.get_role_name()


def states(node):
    return {Atspi.StateType(s).value_nick for s in node.get_state_set().get_states()}


def dump(node, depth=0, out=None):
    """The tree as text, a line a node: role, name, description, states."""
    out = [] if out is None else out
    shown = sorted(states(node) & {"focused", "modal", "showing", "editable", "active"})
    line = f"{'  ' * depth}[{role(node)}] name={node.get_name()!r}"
    if node.get_description():
        line += f" description={node.get_description()!r}"
    out.append(line + (f" ({', '.join(shown)})" if shown else ""))
    for child in children(node):
        dump(child, depth + 1, out)
    return out


def find(node, test):
    if test(node):
        return node
    for child in children(node):
        found = find(child, test)
        if found:
            return found
    return None


class Events:
    """Collects the events of the given kinds until told to stop."""

    def __init__(self, *kinds):
        self.seen = []
        self.listener = Atspi.EventListener.new(self.on_event)
        self.kinds = kinds
        for kind in kinds:
            self.listener.register(kind)

    def on_event(self, event):
        try:
            self.seen.append((event.type, event.source.get_role_name(), event.source.get_name(),
                              event.source))
        except GLib.Error:
            pass  # the source went away meanwhile

    def stop(self):
        for kind in self.kinds:
            self.listener.deregister(kind)

    def of(self, kind, source):
        return [e for e in self.seen if e[0] == kind and e[3] == source]


def wait_until(what, condition):
    """Runs the event loop until condition() holds; fails at the deadline."""
    loop = GLib.MainLoop()
    result = {"ok": False, "last": None}

    def check():
        try:
            if condition():
                result["ok"] = True
                loop.quit()
                return False
        except (GLib.Error, AttributeError) as error:
            result["last"] = error  # an object still being made or already gone
        return True

    def give_up():
        loop.quit()
        return False

    check()
    if result["ok"]:
        return
    poll = GLib.timeout_add(50, check)
    timer = GLib.timeout_add_seconds(DEADLINE, give_up)
    loop.run()
    if result["ok"]:
        GLib.source_remove(timer)
    else:
        GLib.source_remove(poll)
        raise Failure(f"{what}: not within {DEADLINE} s"
                      + (f" (last seen: {result['last']})" if result["last"] else ""))


def application(name):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_name() == name:
            return app
    return None


def text_of(node):
    return Atspi.Text.get_text(node, 0, -1)


def type_into(field, text):
    Atspi.EditableText.set_text_contents(field, text)


def press(button):
    for i in range(Atspi.Action.get_n_actions(button)):
        if Atspi.Action.get_action_name(button, i) == "Press":
            Atspi.Action.do_action(button, i)
            return
    raise Failure(f"button {button.get_name()!r}: no action Press")


def main():
    name = sys.argv[1]
    found = {}

    def window_there():
        found["app"] = application(name)
        return found["app"] is not None and any(
            role(w) == "frame" and "showing" in states(w) for w in children(found["app"]))

    wait_until(f"the application {name!r} with its window on the accessibility bus", window_there)
    app = found["app"]
    print("\n".join(dump(app)))

    # The main window: a frame named Form1 holding the controls.
    frames = [w for w in children(app) if role(w) == "frame"]
    expect("the main window's name", "Form1", frames[0].get_name() if frames else None)
    form = frames[0]
    named = {}
    for node in children(form):
        named.setdefault((role(node), node.get_name()), node)
    button = named.get(("push button", "Enter"))
    drawing = named.get(("image", "Чертёж"))
    fields = [named.get(("text", n)) for n in "mkpq"]
    labels = [n for n in children(form) if role(n) == "label" and n.get_name() == "Label5"]
    if not button or not drawing or None in fields or len(labels) != 2:
        raise Failure("the window's controls: expected the button Enter, the image Чертёж, "
                      "the texts m, k, p, q and the labels Label5 and Label6, got\n"
                      + "\n".join(dump(form)))
    angle, crossing = labels
    for field, description in zip(fields, [
            "Угловой коэффициент m первой прямой y = m·x + k",
            "Свободный член k первой прямой y = m·x + k",
            "Угловой коэффициент p второй прямой y = p·x + q",
            "Свободный член q второй прямой y = p·x + q"]):
        expect(f"the description of the field {field.get_name()}", description,
               field.get_description())
    expect("the drawing's description before a command", "Прямые ещё не нарисованы",
           drawing.get_description())
    expect("the button's description before a command", "", button.get_description())

    # A command: the results reach the labels, the button and the drawing,
    # each with its change event, and turn up together as a notification,
    # which a screen reader speaks wherever the focus is.
    events = Events("object:property-change:accessible-name",
                    "object:property-change:accessible-description",
                    "object:state-changed:showing")
    for field, text in zip(fields, ["2", "1", "1", "3"]):
        type_into(field, text)
    wait_until("the fields' texts", lambda: [text_of(f) for f in fields] == ["2", "1", "1", "3"])
    press(button)
    wait_until("the change events of the labels, the button and the drawing", lambda: (
        events.of("object:property-change:accessible-name", angle)
        and events.of("object:property-change:accessible-name", crossing)
        and events.of("object:property-change:accessible-description", button)
        and events.of("object:property-change:accessible-description", drawing)
        and [e[2] for e in events.seen if e[0] == "object:state-changed:showing"
             and e[1] == "notification"] == [ANGLE + "\n" + CROSSING]
        and button.get_description() == ANGLE + "\n" + CROSSING))
    events.stop()
    expect("the angle label", ANGLE, angle.get_name())
    expect("the crossing label", CROSSING, crossing.get_name())
    expect("the button's description", ANGLE + "\n" + CROSSING, button.get_description())
    expect("the drawing's description", "зелёная прямая y = 2x + 1, красная прямая y = x + 3",
           drawing.get_description())
    print("\nafter the command m = 2, k = 1, p = 1, q = 3:")
    print("\n".join(dump(form)))

    # A failure: the error box comes as an alert, named by its caption, its
    # text as its description; a screen reader learns of it from the alert
    # turning up shown.
    events = Events("object:state-changed:showing", "window:activate")
    type_into(fields[0], "abc")
    wait_until("the field m", lambda: text_of(fields[0]) == "abc")
    press(button)
    wait_until("an alert of the application, and its event", lambda: any(
        e[0] == "object:state-changed:showing" and e[1] == "alert" for e in events.seen))
    events.stop()
    alert = next(w for w in children(app) if role(w) == "alert")
    print("\nthe error box:")
    print("\n".join(dump(alert)))
    expect("the alert's name", name, alert.get_name())
    expect("the alert's description",
           "\"abc\" is an invalid float.\n\nPress OK to ignore and risk data corruption.\n"
           "Press Cancel to kill the program.", alert.get_description())
    ok = find(alert, lambda n: role(n) == "push button" and n.get_name() == "OK")
    if not ok:
        raise Failure("the alert's button OK: none in\n" + "\n".join(dump(alert)))
    press(ok)
    wait_until("the alert gone after OK", lambda: not any(
        role(w) == "alert" and "showing" in states(w) for w in children(app)))
    print("ok")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
