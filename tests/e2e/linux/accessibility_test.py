#!/usr/bin/env python3
"""What a screen reader hears of the game, read the way one reads it: the program runs
under its own X server with a private session bus and accessibility bus, and this test
walks the program's accessibility tree through AT-SPI (gir1.2-atspi-2.0, which
python3-pyatspi wraps). On the intro the game view is named "Fråga Pellvik" and
described by the disclaimer; on the question screen it holds an editable entry whose
text is the typed question and a notification; each answer is announced once by the
notification becoming shown (what Orca speaks), with the word as its name. One
program start goes through Swedish, Danish and Norwegian from the language menu.

The keyboard as a screen-reader user meets it: the intro's text (disclaimer and
prompt) reaches the reader once, by one focus event; at the screen switch the entry
takes the reader's focus with the instruction as its name, and nothing else says the
instruction again; Tab goes to the two captioned buttons and back to the entry, one
focus event per Tab; Enter on the send button opens a dialog (the dialog role) whose
e-mail fields are labelled by their group boxes, and Escape brings the focus back to
the entry; the blank filler button and the blank menu item are no objects for a
reader; Alt and a menu's first letter open that menu and type nothing.

    accessibility_test.py <path of the program>

Exits with 77 (skipped) where AT-SPI or its bus launcher is not installed.
"""

import os
import subprocess
import sys
import tempfile
import time

from pellvikdrive.desktop import Failure, Scenario, WINDOW_NAME, check
from game_test import Game

SKIPPED = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
QUESTION = "år det sant?"

DISCLAIMERS = {
    "sv": "OBS! Detta är inte ett pålitligt beslutsstödssystem och bör därför endast användas för "
          "privat bruk när du vill att Pellvik ska avgöra. För affärsmässiga beslut rekommenderas "
          "Kelvaros lösningar.",
    "no": "OBS! Dette er ikke et pålitelig beslutningstøttesystem og må derfor kun brukes privat "
          "når du vil at Pellvik skal ta avgjørelsen. I forretningsammenhenger anbefales Kelvaros "
          "løsninger.",
}
INSTRUCTIONS = {
    "sv": "Skriv in din fråga, så ger Pellvik dig sitt svar - besvaras endast med Ja eller Nej.",
    "da": "Skriv dit spørgsmål, så giver Pellvik sit svar - besvares kun med Ja eller Nej.",
    "no": "Skriv inn spørsmålet, så gir Pellvik sitt svar - svar bare med Ja eller Nei.",
}
PROMPT = "Tryck Enter"
SEND_BUTTON = "Skicka Pellvik\ntill en vän"
SEND_CAPTION = "Skicka Pellvik till en vän"
SEND_FIELDS = ["Din e-postadress (avsändare):", "Din väns e-postadress (mottagare):"]
FIRST_MENU_ITEM = "Ny fråga (F1)"
# The first menu opens with Alt and its first letter, in the language shown.
FIRST_MENU_KEYS = {"sv": "<Alt>f", "da": "<Alt>s", "no": "<Alt>s"}
WORDS = {"sv": ("Ja", "Nej"), "da": ("Ja", "Nej"), "no": ("Ja", "Nei")}
# Down presses in the language menu (F10, then two menus to the right).
MENU_DOWNS = {"sv": 1, "da": 2, "no": 3}


def start_buses(desktop):
    """A session bus of our own, and the accessibility bus its launcher starts on it;
    the program and this test both find the latter through the former."""
    runtime = tempfile.mkdtemp(prefix="runtime-", dir=desktop.tmp)
    os.chmod(runtime, 0o700)
    desktop.env["XDG_RUNTIME_DIR"] = runtime
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                            "--print-address=1"], env=desktop.env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    desktop.processes.append(bus)
    address = bus.stdout.readline().decode().strip()
    check(address, "the session bus did not start")
    desktop.env["DBUS_SESSION_BUS_ADDRESS"] = address
    desktop.env.pop("NO_AT_BRIDGE", None)
    desktop._spawn([BUS_LAUNCHER, "--launch-immediately"])
    deadline = time.monotonic() + 10
    while subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                          "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=desktop.env,
                         capture_output=True).returncode != 0:
        check(time.monotonic() < deadline, "the accessibility bus did not start")
        time.sleep(0.05)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    os.environ["XDG_RUNTIME_DIR"] = runtime
    os.environ["DISPLAY"] = desktop.display


class Reader:
    """The program's tree as AT-SPI shows it, and the announcements it sends."""

    def __init__(self, Atspi, GLib):
        self.Atspi = Atspi
        self.context = GLib.MainContext.default()
        self.announcements = []
        # (role, name) of every object that took the reader's focus, and of every game
        # view or entry whose description or name changed, in order.
        self.focused = []
        self.changed = []
        self.listener = Atspi.EventListener.new(self._heard)
        for kind in ("object:state-changed:showing", "object:state-changed:focused",
                     "object:property-change:accessible-description",
                     "object:property-change:accessible-name"):
            self.listener.register(kind)
        self.frame = None

    def _heard(self, event):
        try:
            role = event.source.get_role()
            if event.type.startswith("object:state-changed:showing"):
                if event.detail1 == 1 and role == self.Atspi.Role.NOTIFICATION:
                    self.announcements.append(event.source.get_name())
            elif event.type.startswith("object:state-changed:focused"):
                if event.detail1 == 1:
                    self.focused.append((role, event.source.get_name()))
            elif role in (self.Atspi.Role.DRAWING_AREA, self.Atspi.Role.ENTRY):
                self.changed.append((event.type, role))
        except Exception:
            pass

    def focus_after(self, press, what, timeout=5.0):
        """Presses, then waits for the reader's focus to move and a little longer:
        returns the one object (role, name) that took it."""
        before = len(self.focused)
        press()
        deadline = time.monotonic() + timeout
        while len(self.focused) == before:
            check(time.monotonic() < deadline, f"{what}: no focus event")
            self.pump(0.05)
        self.pump(0.5)
        moved = self.focused[before:]
        check(len(moved) == 1, f"{what}: {len(moved)} focus events {moved}")
        return moved[0]

    def walk(self, node, depth=0):
        """Every object under node."""
        if depth > 16:
            return
        yield node
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child:
                yield from self.walk(child, depth + 1)

    def application(self):
        node = self.frame
        while node.get_role() != self.Atspi.Role.APPLICATION:
            node = node.get_parent()
        return node

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while self.context.iteration(False):
                pass
            time.sleep(0.02)

    def find_frame(self, timeout=15.0):
        """The drawing area named after the game, found by walking every application."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            desktop = self.Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                found = app and self._search(app, 0)
                if found:
                    self.frame = found
                    return found
            self.pump(0.1)
        raise Failure("no accessible object named after the game")

    def _search(self, node, depth):
        if depth > 12:
            return None
        try:
            if (node.get_role() == self.Atspi.Role.DRAWING_AREA and
                    node.get_name() == WINDOW_NAME):
                return node
            for i in range(node.get_child_count()):
                found = self._search(node.get_child_at_index(i), depth + 1)
                if found:
                    return found
        except Exception:
            return None
        return None

    def fresh(self, node):
        node.clear_cache()
        return node

    def children(self):
        frame = self.fresh(self.frame)
        return [frame.get_child_at_index(i) for i in range(frame.get_child_count())]

    def entry(self):
        for child in self.children():
            if child.get_role() == self.Atspi.Role.ENTRY:
                return self.fresh(child)
        return None

    def notification(self):
        for child in self.children():
            if child.get_role() == self.Atspi.Role.NOTIFICATION:
                return self.fresh(child)
        return None

    def entry_text(self):
        entry = self.entry()
        if entry is None:
            return None
        return self.Atspi.Text.get_text(entry, 0, -1)

    def wait_until(self, what, read, expected, timeout=10.0):
        deadline = time.monotonic() + timeout
        seen = None
        while time.monotonic() < deadline:
            seen = read()
            if seen == expected:
                return
            self.pump(0.05)
        raise Failure(f"{what}: expected {expected!r}, AT-SPI gives {seen!r}")


def intro_text(language):
    """What the intro says: the disclaimer, then how to start."""
    return DISCLAIMERS[language] + " " + PROMPT


def check_hidden(reader):
    """Buttons and menu items with nothing to say are no objects for a reader."""
    Role = reader.Atspi.Role
    blank = [(node.get_role_name(), node.get_name()) for node in reader.walk(reader.application())
             if node.get_role() in (Role.PUSH_BUTTON, Role.MENU_ITEM, Role.MENU)
             and not node.get_name().strip()]
    check(blank == [], f"objects without a name a reader presents: {blank}")
    hidden = [node for node in reader.walk(reader.application())
              if node.get_role() == Role.REDUNDANT_OBJECT]
    check(len(hidden) == 2, f"{len(hidden)} objects hidden from readers, not the filler and the blank item")
    print("the blank filler button and the blank menu item are hidden from readers")


def first_menu_key(reader):
    """The key binding a reader announces for the first top-level menu."""
    for node in reader.walk(reader.application()):
        if node.get_role() == reader.Atspi.Role.MENU_BAR:
            first = reader.fresh(node.get_child_at_index(0))
            # "mnemonic;sequence;shortcut": the first part is the menu's letter.
            return reader.Atspi.Action.get_key_binding(first, 0).split(";")[0]
    return None


def check_menu_letter(desktop, reader, back_to):
    """Alt+F opens the first menu (Fråga), and Escape closes it and gives the reader's
    focus back to the game (the role back_to)."""
    Role = reader.Atspi.Role

    def first_item_showing():
        for node in reader.walk(reader.application()):
            if node.get_role() == Role.MENU_ITEM and node.get_name() == FIRST_MENU_ITEM:
                return node.get_state_set().contains(reader.Atspi.StateType.SHOWING)
        return False

    desktop.key("alt+f")
    reader.wait_until("the first menu after Alt+F", first_item_showing, True)
    desktop.key("Escape")
    reader.wait_until("the first menu after Escape", first_item_showing, False)
    reader.pump(0.5)
    check(reader.focused[-1][0] == back_to, f"after the menu the focus is on {reader.focused[-1]}")
    print("Alt+F opened the Fråga menu, Escape closed it")


def check_tab_order(desktop, reader):
    """Tab: the two captioned buttons, then the entry again; Shift+Tab the other way."""
    Role = reader.Atspi.Role
    first = reader.focus_after(lambda: desktop.key("Tab"), "the first Tab")
    check(first[0] == Role.PUSH_BUTTON and first[1].strip(), f"the first Tab went to {first}")
    second = reader.focus_after(lambda: desktop.key("Tab"), "the second Tab")
    check(second == (Role.PUSH_BUTTON, SEND_BUTTON), f"the second Tab went to {second}")
    back = reader.focus_after(lambda: desktop.key("Tab"), "the third Tab")
    check(back == (Role.ENTRY, INSTRUCTIONS["sv"]), f"the third Tab went to {back}")
    shifted = reader.focus_after(lambda: desktop.key("shift+Tab"), "Shift+Tab")
    check(shifted == (Role.PUSH_BUTTON, SEND_BUTTON), f"Shift+Tab went to {shifted}")
    print(f"Tab: {first[1]!r}, {SEND_BUTTON!r}, the entry; one focus event each")


def check_send_dialog(desktop, reader):
    """Enter on the focused send button opens the dialog; its fields carry their labels;
    Escape closes it and the reader's focus is on the entry again."""
    Role = reader.Atspi.Role
    desktop.key("Return")
    deadline = time.monotonic() + 10
    dialog = None
    while dialog is None:
        check(time.monotonic() < deadline, "Enter on the send button opened no dialog")
        reader.pump(0.1)
        app = reader.application()
        for i in range(app.get_child_count()):
            child = app.get_child_at_index(i)
            if child and child.get_name() == SEND_CAPTION:
                dialog = child
    check(dialog.get_role() == Role.DIALOG, f"the send-game window is a {dialog.get_role_name()}")
    labels = []
    for node in reader.walk(dialog):
        single_line = node.get_state_set().contains(reader.Atspi.StateType.SINGLE_LINE)
        if node.get_role() not in (Role.ENTRY, Role.TEXT) or not single_line:
            continue
        by = [relation.get_target(0).get_name() for relation in node.get_relation_set()
              if relation.get_relation_type() == reader.Atspi.RelationType.LABELLED_BY]
        check(by == [node.get_name()], f"a field named {node.get_name()!r} is labelled by {by}")
        labels.append(node.get_name())
    check(labels == SEND_FIELDS, f"the dialog's fields: {labels}")
    took = reader.focus_after(lambda: desktop.key("Escape"), "closing the dialog")
    check(took == (Role.ENTRY, INSTRUCTIONS["sv"]), f"after the dialog the focus went to {took}")
    print(f"the send-game dialog: a dialog, fields {labels}; Escape: the focus on the entry")


def choose_language(desktop, language):
    desktop.key("F10", "Right", "Right", *(["Down"] * MENU_DOWNS[language]), "Return")


def main(program):
    if not os.path.exists(BUS_LAUNCHER):
        print(f"skipped: {BUS_LAUNCHER} is not installed")
        return SKIPPED
    try:
        import gi
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError) as missing:
        print(f"skipped: AT-SPI for Python is not installed ({missing})")
        return SKIPPED

    run = Scenario(on_failure=lambda desktop: desktop.program_log and print(desktop.log()))
    with run as desktop:
        start_buses(desktop)
        from gi.repository import Atspi, GLib
        reader = Reader(Atspi, GLib)

        desktop.start_program(program)
        game = Game(desktop)
        game.wait_for_text(160, 283, "Tryck Enter")
        frame = reader.find_frame()
        reader.wait_until("the intro's description", lambda: reader.fresh(frame).get_description(),
                          intro_text("sv"))
        check(reader.children() == [], "the intro shows a question entry")
        reader.pump(1.0)
        Role = Atspi.Role
        views = [f for f in reader.focused if f[0] == Role.DRAWING_AREA]
        check(len(views) == 1, f"the game view took the reader's focus {len(views)} times")
        check(reader.changed == [], f"the intro's text was also told by {reader.changed}")
        print(f"the game view reads {WINDOW_NAME!r}, described by the Swedish disclaimer and "
              "the prompt, presented once")

        check_hidden(reader)
        check_menu_letter(desktop, reader, Role.DRAWING_AREA)

        reader.changed.clear()
        took = reader.focus_after(lambda: desktop.key("Return"), "the switch to the question screen")
        check(took == (Role.ENTRY, INSTRUCTIONS["sv"]), f"at the switch the reader's focus went to {took}")
        reader.wait_until("the question screen's description",
                          lambda: reader.fresh(frame).get_description(), INSTRUCTIONS["sv"])
        reader.wait_until("the empty entry", reader.entry_text, "")
        check(reader.changed == [], f"the instruction was also told by {reader.changed}")
        print("the question screen: the entry took the focus, named by the instruction, once")

        check_tab_order(desktop, reader)
        check_send_dialog(desktop, reader)
        check_menu_letter(desktop, reader, Role.ENTRY)
        reader.pump(0.5)
        check(reader.entry_text() == "", f"Alt+F typed {reader.entry_text()!r} into the question")

        for language in ("sv", "da", "no"):
            if language != "sv":
                choose_language(desktop, language)
                reader.wait_until(f"the description in {language}",
                                  lambda: reader.fresh(frame).get_description(),
                                  INSTRUCTIONS[language])
            reader.wait_until(f"the first menu's key in {language}", lambda: first_menu_key(reader),
                              FIRST_MENU_KEYS[language])
            # Norwegian says no differently: there, ask until the answer is no.
            for asked in range(1, 9):
                heard = len(reader.announcements)
                game.type(QUESTION)
                reader.wait_until("the entry", reader.entry_text, QUESTION)
                check(reader.notification().get_name() == "", "the previous answer is still there")
                desktop.key("Return")
                deadline = time.monotonic() + 15
                while len(reader.announcements) == heard:
                    check(time.monotonic() < deadline, f"no answer was announced in {language}")
                    reader.pump(0.05)
                # Another second: the word is not announced again while it stays.
                reader.pump(1.0)
                words = reader.announcements[heard:]
                check(len(words) == 1 and words[0] in WORDS[language],
                      f"announced in {language}: {words}")
                reader.wait_until("the notification", lambda: reader.notification().get_name(),
                                  words[0])
                print(f"{language}: typed {QUESTION!r}, the entry reads it; the answer "
                      f"{words[0]!r} was announced once")
                if language != "no" or words[0] == WORDS["no"][1]:
                    break
            else:
                raise Failure("eight Norwegian answers and not one no")

        desktop.key("F1")
        reader.wait_until("the intro's description after F1",
                          lambda: reader.fresh(frame).get_description(), intro_text("no"))
        check(reader.children() == [], "the entry stays after leaving the question screen")
        print("F1: the intro again, described by the Norwegian disclaimer")
    return run.code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
