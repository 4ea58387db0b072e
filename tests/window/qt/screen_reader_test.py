#!/usr/bin/python3
"""The Qt window as a screen reader has it: the program started with its
accessibility bridge on, its accessible objects read through AT-SPI, the
client library Orca reads them with, and its focus moves heard as the
events Orca announces.

    screen_reader_test.py PROGRAM [unittest options]

Runs on a desktop with the accessibility bus (run_with_screen_reader_bus.sh),
under Debian's own Python, which has the AT-SPI bindings.
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PROGRAM = ""
TITLE = "Tarnix V2"
WAIT_SECONDS = 20
TAB, SPACE, RETURN, DOWN, MENU, LETTER_O = 0xFF09, 0x20, 0xFF0D, 0xFF54, 0xFF67, 0x6F
CONTROL_MASK = 1 << 2

SINGLE_NUMBER_RANGE = "0~34359738367"
# Every entry's name and description, as a screen reader reads them.
ENTRIES = {
    "WG26 facility byte": "0~255",
    "WG26 card number": "0~65535",
    **{f"WG{bits} number": SINGLE_NUMBER_RANGE for bits in range(27, 37)},
    "WG37 facility": "0~65535",
    "WG37 card number": "0~524287",
}

# The access key a screen reader announces for each control that has one,
# by role and name; WG27 and WG36 have none.
ACCESS_KEYS = {
    ("push button", "Read"): "Alt+R",
    ("push button", "Write"): "Alt+W",
    ("check box", "ADD 1"): "Alt+A",
    ("check box", "LOCK"): "Alt+L",
    **{("radio button", f"WG{bits}"): f"Alt+{bits % 10}" for bits in (26, 28, 29, 30, 31, 32, 33, 34, 35, 37)},
    ("radio button", "WG27"): "",
    ("radio button", "WG36"): "",
}

# One round of Tab through the window as announced, role and name: down the
# left column of formats and then the right, then the boxes and buttons.
# Options are left out: which of them Tab stops at is the keyboard's matter.
FOCUS_ROUND = [
    ("text", name)
    for name in ["WG37 facility", "WG37 card number"] + [f"WG{bits} number" for bits in range(36, 26, -1)]
    + ["WG26 facility byte", "WG26 card number"]
] + [("check box", "ADD 1"), ("check box", "LOCK"), ("push button", "Read"), ("push button", "Write")]


class Announcements:
    """The focus moves the program reports, each as a screen reader would
    announce it: the role and name of what gained the focus, read when the
    event arrives."""

    def __init__(self):
        self.heard = []
        # The key binding announced with each, as of a menu item its shortcut.
        self.key_bindings = []
        self._listener = Atspi.EventListener.new(self._on_focus)
        self._listener.register("object:state-changed:focused")

    def _on_focus(self, event):
        if event.detail1 != 1:
            return
        try:
            self.heard.append((event.source.get_role_name(), event.source.get_name()))
            self.key_bindings.append(event.source.get_key_binding(0))
        except GLib.Error:
            pass  # gone before it could be read, as a closed message box's button


ANNOUNCEMENTS = Announcements()


def wait_until(condition, what):
    """Runs the client's event loop until condition() holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        while context.iteration(False):
            pass
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {WAIT_SECONDS} s for {what}")
        time.sleep(0.02)


def settle():
    """Lets what is under way arrive."""
    deadline = time.monotonic() + 0.5
    while time.monotonic() < deadline:
        wait_until(lambda: True, "nothing")
        time.sleep(0.02)


def descendants(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        yield child
        yield from descendants(child)


def press(keysym, modifiers=0):
    """A key pressed and let go, through the accessibility registry's own
    key synthesis, into the window that has the keyboard focus; with the
    modifiers (an X modifier mask) held down around it."""
    before = len(ANNOUNCEMENTS.heard)
    if modifiers:
        Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.LOCKMODIFIERS)
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.PRESSRELEASE | Atspi.KeySynthType.SYM)
    if modifiers:
        Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.UNLOCKMODIFIERS)
    return before


class RunningProgram:
    """The program on its simulated reader, with the accessibility bridge a
    running screen reader would turn on, and its application and window as
    AT-SPI shows them."""

    def __init__(self):
        self.output = tempfile.TemporaryFile()
        # A card record of its own, not made until a card is read or written.
        self.folder = tempfile.TemporaryDirectory()
        self.record = os.path.join(self.folder.name, "card-record.csv")
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = subprocess.Popen([PROGRAM, "--record", self.record], env=environment,
                                        stdin=subprocess.DEVNULL, stdout=self.output, stderr=subprocess.STDOUT)
        try:
            self.application = wait_until(self._application, f"{PROGRAM} on the accessibility bus")
            self.window = wait_until(lambda: self.application.get_child_at_index(0), "its window")
        except BaseException:
            self.stop()
            raise

    def _application(self):
        if self.process.poll() is not None:
            self.output.seek(0)
            raise AssertionError(f"{PROGRAM} ended with {self.process.returncode}: {self.output.read().decode()}")
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            if application is not None and application.get_process_id() == self.process.pid:
                return application
        return None

    def top_level(self, role):
        for index in range(self.application.get_child_count()):
            window = self.application.get_child_at_index(index)
            if window is not None and window.get_role() == role:
                return window
        return None

    def find(self, role, name):
        for node in descendants(self.window):
            if node.get_role() == role and node.get_name() == name:
                return node
        raise AssertionError(f"no {role.value_nick} named {name!r}")

    def take_keyboard_focus(self):
        """Gives the window the keyboard focus, as a window manager does when
        a window is shown or a message box over it closes; the test's X server
        runs none."""
        window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid), "--name", f"^{TITLE}$"],
            check=True, capture_output=True, text=True, timeout=WAIT_SECONDS).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=WAIT_SECONDS)
        wait_until(lambda: self.window.get_state_set().contains(Atspi.StateType.ACTIVE), "the window to be active")

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.output.close()
        self.folder.cleanup()


class ScreenReaderView(unittest.TestCase):
    def setUp(self):
        self.program = RunningProgram()
        self.addCleanup(self.program.stop)
        ANNOUNCEMENTS.heard.clear()

    def test_the_window_is_a_frame_named_for_the_program(self):
        self.assertEqual(self.program.window.get_role_name(), "frame")
        self.assertEqual(self.program.window.get_name(), TITLE)

    def test_every_control_that_takes_the_focus_has_a_name_of_its_own(self):
        focusable = [node for node in descendants(self.program.window)
                     if node.get_state_set().contains(Atspi.StateType.FOCUSABLE)]
        names = [node.get_name() for node in focusable]
        # 12 options, 14 entries, 2 check boxes, 2 buttons
        self.assertEqual(len(focusable), 30, names)
        self.assertNotIn("", names)
        self.assertEqual(sorted(name for name in set(names) if names.count(name) > 1), [])

    def test_each_entry_is_named_by_its_format_and_field_and_described_by_its_range(self):
        entries = {node.get_name(): node.get_description()
                   for node in descendants(self.program.window) if node.get_role() == Atspi.Role.TEXT}
        self.assertEqual(entries, ENTRIES)

    def test_each_access_key_is_announced_with_its_control(self):
        """Orca reads a control's access key as the key binding of its first
        action; its name is the caption as shown, without the mark."""
        announced = {(node.get_role_name(), node.get_name()): node.get_key_binding(0)
                     for node in descendants(self.program.window)
                     if node.get_role() in (Atspi.Role.PUSH_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON)}
        self.assertEqual(announced, ACCESS_KEYS)

    def test_the_frames_are_groups_named_for_what_they_hold(self):
        groups = {}
        for index in range(self.program.window.get_child_count()):
            frame = self.program.window.get_child_at_index(index)
            self.assertEqual(frame.get_role_name(), "panel")
            groups[frame.get_name()] = [node.get_name() for node in descendants(frame) if
                                        node.get_role() in (Atspi.Role.CHECK_BOX, Atspi.Role.PUSH_BUTTON)]
        self.assertEqual(groups, {"Formats": [], "Write options": ["ADD 1", "LOCK"], "Commands": ["Read", "Write"]})

    def test_each_move_of_the_focus_announces_what_it_reaches(self):
        self.program.take_keyboard_focus()
        wait_until(lambda: ANNOUNCEMENTS.heard, "the first control to take the focus")
        heard = []
        for _ in range(2 * len(FOCUS_ROUND)):
            before = press(TAB)
            wait_until(lambda: len(ANNOUNCEMENTS.heard) > before, "Tab to move the focus")
            if ANNOUNCEMENTS.heard[-1][0] != "radio button":
                heard.append(ANNOUNCEMENTS.heard[-1])
            if len(heard) == len(FOCUS_ROUND):
                break
        self.assertEqual(heard, FOCUS_ROUND)

    def test_after_a_range_message_the_focus_announces_the_entry_at_fault(self):
        self.program.find(Atspi.Role.TEXT, "WG26 facility byte").set_text_contents("300")
        self.program.take_keyboard_focus()
        self.program.find(Atspi.Role.PUSH_BUTTON, "Write").grab_focus()
        wait_until(lambda: ANNOUNCEMENTS.heard[-1:] == [("push button", "Write")], "the focus on Write")
        press(SPACE)
        message_box = wait_until(lambda: self.program.top_level(Atspi.Role.ALERT), "the range message")
        said = [node.get_name() for node in descendants(message_box) if node.get_role() == Atspi.Role.LABEL]
        self.assertIn("The WG26 facility byte accepts only 0~255; the number entered is outside that range, "
                      "so nothing was written.", said)
        press(RETURN)
        wait_until(lambda: self.program.top_level(Atspi.Role.ALERT) is None, "the message box to close")
        ANNOUNCEMENTS.heard.clear()
        self.program.take_keyboard_focus()
        wait_until(lambda: ANNOUNCEMENTS.heard, "the focus to come back")
        settle()
        self.assertEqual(ANNOUNCEMENTS.heard[-1], ("text", "WG26 facility byte"))
        self.assertTrue(self.program.find(Atspi.Role.TEXT, "WG26 facility byte").get_state_set().contains(
            Atspi.StateType.FOCUSED))

    def assert_told_that_the_record_is_not_made_yet(self):
        message_box = wait_until(lambda: self.program.top_level(Atspi.Role.ALERT), "the message")
        said = [node.get_name() for node in descendants(message_box) if node.get_role() == Atspi.Role.LABEL]
        self.assertIn(f"There is no card record to open yet: {self.program.record} is made when the first card is "
                      "read or written.", said)
        press(RETURN)
        wait_until(lambda: self.program.top_level(Atspi.Role.ALERT) is None, "the message box to close")

    def test_the_context_menu_announces_its_item_with_its_shortcut(self):
        """The Menu key on a control of the window's background opens its
        context menu; its one item is announced with its shortcut, and
        chosen opens the card record, here one not made yet."""
        self.program.take_keyboard_focus()
        self.program.find(Atspi.Role.PUSH_BUTTON, "Read").grab_focus()
        wait_until(lambda: ANNOUNCEMENTS.heard[-1:] == [("push button", "Read")], "the focus on Read")
        press(MENU)
        settle()
        before = press(DOWN)
        wait_until(lambda: len(ANNOUNCEMENTS.heard) > before, "an item of the menu")
        self.assertEqual(ANNOUNCEMENTS.heard[-1], ("menu item", "Open card record"))
        self.assertEqual(ANNOUNCEMENTS.key_bindings[-1], "Ctrl+O")
        press(RETURN)
        self.assert_told_that_the_record_is_not_made_yet()

    def test_ctrl_o_in_an_entry_opens_the_record(self):
        self.program.take_keyboard_focus()
        self.program.find(Atspi.Role.TEXT, "WG26 card number").grab_focus()
        wait_until(lambda: ANNOUNCEMENTS.heard[-1:] == [("text", "WG26 card number")], "the focus in the entry")
        press(LETTER_O, CONTROL_MASK)
        self.assert_told_that_the_record_is_not_made_yet()
        self.assertEqual(self.program.find(Atspi.Role.TEXT, "WG26 card number").get_text(0, -1), "00001")

if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
