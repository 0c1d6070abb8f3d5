# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page in real browsers: headless Chromium, and WebKitGTK under Xvfb, load it from a
local server and type the program's roads; the text view, the canvas, the accessibility tree and
the saved currency file are read back.

Usage: page_test.py PAGE-FOLDER DORVANTIX-SNAP [TEST ...]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_driver as pd  # noqa: E402

PAGE, SNAP = sys.argv[1], os.path.abspath(sys.argv[2])
# The main menu's last entry, its blank row and its prompt, as its fixture page shows them.
MAIN_MENU = "\n".join(pd.fixture_page("main_menu.txt", 1)[-3:])
# The listings that print their rows at the PC's pace and count every key typed meanwhile: their
# pauses, and a text of their last page.
PACED_SCREENS = {"c": (19, "11111111"), "e": (7, "DEL (Rubout)"),
                 "f": (10, "255" + 13 * " " + "FF")}
CONVERSIONS_MENU = "Enter your selection -- >>"
TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SHIPPED = os.path.join(TOP, "CURRENCY.DAT")
CANADA = "Dollar             Canada                     $     %s"


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = pd.serve(PAGE)
        cls.address = cls.server.__enter__()
        cls.browser = pd.chromium()
        cls.driver = cls.browser.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def setUp(self):
        self.driver.get(self.address)
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu")

    def keys(self, *keys):
        for key in keys:
            ActionChains(self.driver).send_keys(key).perform()

    def sounds(self):
        return self.driver.execute_script("return page.sounds")

    def key_then(self, key, wanted, what):
        self.keys(key)
        pd.wait_for_text(self.driver, wanted, what)

    def script(self, text):
        return self.driver.execute_script(text)

    def status(self):
        return self.script("return document.getElementById('file-status').textContent")

    def wait_for_saved(self, driver=None):
        self.assertTrue(pd.wait_until(lambda: (driver or self.driver).execute_script(
            "return document.body.dataset.saving === undefined"), timeout=5))

    def restore(self):
        """The shipped file again, kept before the next test opens the page anew."""
        self.driver.find_element(By.ID, "restore").click()
        self.wait_for_saved()

    def load_file(self, path):
        # Shown where it moves nothing, so that no button moves under the mouse.
        self.script("""const input = document.getElementById('file');
                       input.style.position = 'fixed'; input.style.top = '0'; input.hidden = false""")
        self.driver.find_element(By.ID, "file").send_keys(path)
        self.script("document.getElementById('file').hidden = true")

    def test_the_browser_keeps_its_keys_and_tab_reaches_the_buttons(self):
        # A listener after the page's reads what the page did with each key, and keeps the
        # browser from acting on the ones it lets through.
        self.script("""
            window.keysSeen = [];
            window.addEventListener('keydown', event => {
              keysSeen.push([event.key, event.ctrlKey, event.defaultPrevented]);
              if (/^F[0-9]/.test(event.key) || event.ctrlKey) event.preventDefault();
            });""")

        def seen():
            keys = [k for k in self.script("return keysSeen.splice(0)")
                    if k[0] not in ("Control", "Alt")]
            return [[key, prevented] for key, _, prevented in keys]
        # Ctrl+Alt+J gives no character of its own: the browser's, as Ctrl+F is. The function
        # keys are the browser's where no picker shows.
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("f").key_down(Keys.ALT) \
            .send_keys("j").key_up(Keys.ALT).key_up(Keys.CONTROL).send_keys(Keys.F5) \
            .send_keys(Keys.F1).send_keys(Keys.F6).send_keys(Keys.ARROW_DOWN).send_keys("x") \
            .perform()
        self.assertEqual(seen(), [["f", False], ["j", False], ["F5", False], ["F1", False],
                                  ["F6", False], ["ArrowDown", True], ["x", True]])
        # In the picker F1 to F10 are its own, F5 aside.
        self.key_then("i", CONVERSIONS_MENU, "the conversions menu")
        self.key_then("1", "Inches", "the From list")
        ActionChains(self.driver).send_keys(Keys.F1).send_keys(Keys.F5).send_keys(Keys.F10) \
            .perform()
        self.assertEqual(seen()[-3:], [["F1", True], ["F5", False], ["F10", True]])
        self.keys(Keys.ESCAPE)
        self.driver.get(self.address)
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu")
        # Shift-Tab from the program reaches the last button; Enter there acts, and the keys go
        # back to the program.
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT) \
            .perform()
        self.assertEqual(self.script("return document.activeElement.id"), "restore")
        self.keys(Keys.ENTER)
        self.assertTrue(pd.wait_until(
            lambda: self.status() == "CURRENCY.DAT is the shipped file again.", 3), self.status())
        self.assertEqual(self.script("return document.activeElement.id"), "typing")
        self.key_then("j", "Are you sure ?", "the exit confirmation")
        self.key_then(Keys.ESCAPE, MAIN_MENU, "the main menu")
        # Tab goes from the picture to the first button; the keys a phone lacks are not shown.
        self.keys(Keys.TAB)
        self.assertEqual(self.script("return document.activeElement.id"), "read-screen")
        self.assertEqual(self.script("return document.getElementById('pc-keys').offsetHeight"), 0)

    def test_load_refuses_what_the_program_would_not_read(self):
        with open(SHIPPED, "rb") as f:
            shipped = f.read()
        with tempfile.TemporaryDirectory() as work:
            files = {
                "picture.png": (os.path.join(TOP, "docs", "pictures", "main-menu.png"),
                                "it is not a text file"),
                "empty.dat": (b"", "it holds fewer than 162 currencies (Input past end of file)"),
                # The records are whole; what follows them is more than the program reads.
                "large.dat": (shipped * (2_000_000 // len(shipped) + 1),
                              "it is larger than 1 MiB"),
            }
            for name, (content, reason) in files.items():
                path = os.path.join(work, name)
                if isinstance(content, str):
                    shutil.copy(content, path)
                else:
                    with open(path, "wb") as f:
                        f.write(content)
                self.load_file(path)
                wanted = "%s is not loaded: %s." % (name, reason)
                self.assertTrue(pd.wait_until(lambda: self.status() == wanted, 3), self.status())
        kept = self.script(
            "return Array.from(program.FS.readFile('/dorvantix/CURRENCY.DAT'))")
        self.assertEqual(bytes(kept), shipped)
        # A byte-order mark is loaded, and said.
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "marked.dat")
            with open(path, "wb") as f:
                f.write(b"\xef\xbb\xbf" + shipped)
            self.load_file(path)
            self.assertTrue(pd.wait_until(lambda: "byte-order mark" in self.status(), 3),
                            self.status())
            self.assertIn("\u2229\u2557\u2510", self.status())
        self.restore()
        # What the browser keeps is the file as it was too.
        self.driver.refresh()
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu after the reload")
        self.key_then("h", "Edit which or [ENTER] to continue", "the currency list")
        self.keys("2", "8", Keys.ENTER)
        pd.wait_for_text(self.driver, CANADA % "1.42", "the shipped value")
        self.keys(Keys.ENTER)
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu")

    def test_unit_conversion_road(self):
        # Left and Up undo a Right and a Down: every cursor key reaches the picker.
        self.key_then("i", CONVERSIONS_MENU, "the conversions menu")
        # Sounds play once a key has come: the menu answers a wrong key with the beep.
        self.keys("x")
        self.assertTrue(pd.wait_until(lambda: [800, 0.25, True] in self.sounds(), 2),
                        self.sounds())
        self.key_then("1", "Inches", "the From list")
        self.keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_LEFT, Keys.ENTER)
        pd.wait_for_text(self.driver, "Meters", "the To list")
        self.keys(*[Keys.ARROW_DOWN] * 8, Keys.ARROW_UP, Keys.ENTER)
        pd.wait_for_text(self.driver, "FROM Feet TO Meters", "the conversion entry")
        # Backspace takes back a typed digit.
        self.keys("1", "5", Keys.BACKSPACE, "0", Keys.ENTER)
        pd.wait_for_text(self.driver, "3.0480  Meters", "the result")
        # The picker's moves sound the 100 Hz tone for one clock tick.
        self.assertTrue(any(f == 100 and abs(t - 65536 / 1193180) < 1e-9 and played
                            for f, t, played in self.sounds()), self.sounds())
        self.key_then(" ", CONVERSIONS_MENU, "the conversions menu again")
        self.key_then("0", MAIN_MENU, "the main menu again")

    def spoken(self):
        """The live region's text as Chromium's accessibility tree has it (a no-break space at
        its end or not, which tells a text said again from the one before), and its
        politeness."""
        document = self.driver.execute_cdp_cmd("DOM.getDocument", {})
        node = self.driver.execute_cdp_cmd("DOM.querySelector", {
            "nodeId": document["root"]["nodeId"], "selector": "#spoken"})
        tree = self.driver.execute_cdp_cmd("Accessibility.getPartialAXTree", {
            "nodeId": node["nodeId"], "fetchRelatives": True})["nodes"]
        region = next(n for n in tree if n.get("backendDOMNodeId") ==
                      self.driver.execute_cdp_cmd("DOM.describeNode", {
                          "nodeId": node["nodeId"]})["node"]["backendNodeId"])
        live = {p["name"]: p["value"].get("value") for p in region.get("properties", [])}
        children = set(region.get("childIds", []))
        text = "".join(n["name"]["value"] for n in tree
                       if n["nodeId"] in children and "name" in n)
        return text, live.get("live")

    def test_a_screen_reader_hears_only_what_changed_on_the_unit_conversion_road(self):
        self.driver.execute_cdp_cmd("Accessibility.enable", {})
        # The keys go to a text field, which a screen reader types into; it says how.
        field = self.script("""
            const field = document.getElementById('typing');
            field.focus();
            return [document.activeElement.id, field.type, field.getAttribute('aria-label'),
                    document.getElementById(field.getAttribute('aria-describedby')).textContent];""")
        self.assertEqual(field[:3], ["typing", "text", "DORVANTIX: type here"])
        self.assertIn("Every key typed here goes to DORVANTIX", field[3])
        heard = []

        def key(k, wanted_screen, check):
            before = self.spoken()[0]
            self.keys(k)
            pd.wait_for_text(self.driver, wanted_screen, "the screen after %r" % k)
            said = []
            self.assertTrue(pd.wait_until(
                lambda: said.append(self.spoken()) or said[-1][0] != before, 3), (k, before))
            text, live = said[-1]
            text = text.replace("\u00a0", "").strip()
            self.assertEqual(live, "polite")
            self.assertTrue(check(text), (k, text))
            heard.append(text)

        key("i", CONVERSIONS_MENU,
            lambda t: CONVERSIONS_MENU in t and "Exit" not in t)
        # A key the menu refuses changes nothing but sounds the beep: that is said.
        key("x", CONVERSIONS_MENU, lambda t: t == "beep")
        key("1", "Inches", lambda t: "Inches" in t and t.endswith("\nInches"))
        # The picker's moves change only the highlight: its item is named, nothing else.
        key(Keys.ARROW_RIGHT, "Inches", lambda t: t == "Feet")
        # The To list: its heading row is new, the units' rows stand as they were.
        key(Keys.ENTER, "Meters", lambda t: "From  Feet" in t and "Meters" not in t and
            t.endswith("\nInches"))
        for n in range(7):
            key(Keys.ARROW_DOWN, "Meters", lambda t: "\n" not in t and 0 < len(t) < 25)
        self.assertEqual(heard[-1], "Meters")
        self.assertEqual(len(set(heard[-7:])), 7, heard[-7:])
        place = self.script("return document.getElementById('screen-place').textContent")
        self.assertTrue(place.endswith("Highlighted: Meters."), place)
        key(Keys.ENTER, "FROM Feet TO Meters", lambda t: "FROM Feet TO Meters" in t)
        # A typed digit is said alone, and so is the same digit again.
        key("1", "Feet ? 1", lambda t: t == "1")
        key("1", "Feet ? 11", lambda t: t == "1")
        key(Keys.BACKSPACE, "Feet ? 1", lambda t: t == "1 taken back")
        key("0", "Feet ? 10", lambda t: t == "0")
        key(Keys.ENTER, "3.0480  Meters", lambda t: "3.0480  Meters" in t and len(t) < 200)
        key(" ", CONVERSIONS_MENU, lambda t: CONVERSIONS_MENU in t)
        key("0", MAIN_MENU, lambda t: "Your selection" in t)
        key("j", "Are you sure ?", lambda t: t == "Are you sure ? (y/N)" or "Are you sure" in t)
        self.assertLess(len(heard[-1]), 40, heard[-1])
        # The whole screen, and the cursor's place, on request.
        self.driver.find_element(By.ID, "read-screen").click()
        self.assertTrue(pd.wait_until(lambda: "Cursor at row" in self.spoken()[0], 3),
                        self.spoken())
        self.assertIn("Are you sure ?", self.spoken()[0])
        self.assertEqual(self.script("return document.activeElement.id"), "typing")
        self.key_then(Keys.ESCAPE, MAIN_MENU, "the main menu")

    def snap_picture(self, script):
        with tempfile.TemporaryDirectory() as work:
            picture = os.path.join(work, "snap.png")
            subprocess.run([SNAP, script, picture, os.path.join(work, "snap.txt")], cwd=work,
                           check=True)
            return pd.read_png_rgb(picture)

    def size_canvas(self, width, height):
        """Sizes the window until the page shows the picture at width x height."""
        canvas_size = "return [document.getElementById('screen').width, " \
                      "document.getElementById('screen').height]"
        for _ in range(4):
            shown = self.driver.execute_script(canvas_size)
            if shown == [width, height]:
                return
            size = self.driver.get_window_size()
            self.driver.set_window_size(max(size["width"], width + 200),
                                        size["height"] + height - shown[1])
            pd.wait_until(lambda: self.driver.execute_script(canvas_size) != shown, 1)

    def assert_canvas_is(self, expected):
        self.size_canvas(*expected[:2])
        # The cursor blinks on the canvas; the snap picture shows it on.
        shown = []
        matched = pd.wait_until(lambda: shown.append(pd.canvas_rgb(self.driver)) or
                                shown[-1] == expected, timeout=2, step=0.05)
        if not matched:
            width, height, pixels = shown[-1]
            self.assertEqual((width, height), expected[:2], "canvas size")
            differing = sum(1 for i in range(0, len(pixels), 3)
                            if pixels[i:i + 3] != expected[2][i:i + 3])
            self.fail("%d pixels differ from the snap picture" % differing)

    def test_main_menu_is_the_snap_picture(self):
        self.assert_canvas_is(self.snap_picture(""))

    def test_every_reference_screen_runs_to_its_end(self):
        headings = {"a": "alpha", "b": "AWG", "c": "Hexidecimal", "d": "Start of heading",
                    "e": "SPACE", "f": "IBM ASCII", "g": "Pronunciation"}
        for letter, heading in headings.items():
            self.key_then(letter, heading, "the screen of key " + letter)
            if letter == "a":
                # The graphics page, with its drawn letters, as dorvantix-snap draws it.
                self.assert_canvas_is(self.snap_picture("a"))
            if letter in PACED_SCREENS:
                # A space every 0.3 s, typed while the pages still print: each moves one page (the
                # pages take half a second each, so they go on a while after the last key), and
                # the last page stands at its pause after one key less than the pauses.
                pauses, last_page = PACED_SCREENS[letter]
                for _ in range(pauses - 1):
                    self.keys(" ")
                    time.sleep(0.3)

                def at_last_pause():
                    shown = pd.screen_text(self.driver)
                    return last_page in shown and "Press any key" in shown

                self.assertTrue(pd.wait_until(at_last_pause, 15), "screen %s lost a key" % letter)
                time.sleep(0.5)
                self.assertTrue(at_last_pause(), "screen %s took a key twice" % letter)
                self.key_then(" ", MAIN_MENU, "the main menu after the last pause of " + letter)
                continue
            for _ in range(40):
                shown = pd.screen_text(self.driver)
                if MAIN_MENU in shown:
                    break
                self.keys(" ")
                self.assertTrue(pd.wait_until(lambda: pd.screen_text(self.driver) != shown, 3),
                                "a key at the pause of screen %s changed nothing" % letter)
            pd.wait_for_text(self.driver, MAIN_MENU, "the main menu after screen " + letter)

    def test_a_loaded_file_is_read_and_the_shipped_one_restored(self):
        shipped_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                    "CURRENCY.DAT")
        with open(shipped_path, "rb") as f:
            shipped = f.read()
        lines = shipped.split(b"\r\n")
        lines[27] = b"Dollar_Canada, 2.5"
        with tempfile.TemporaryDirectory() as work:
            loaded = os.path.join(work, "values.txt")
            with open(loaded, "wb") as f:
                f.write(b"\r\n".join(lines))
            self.load_file(loaded)
            self.assertTrue(pd.wait_until(lambda: "Loaded values.txt" in self.driver.execute_script(
                "return document.getElementById('file-status').textContent"), 3))
        self.key_then("h", "Edit which or [ENTER] to continue", "the currency list")
        self.keys("2", "8", Keys.ENTER)
        pd.wait_for_text(self.driver, "Canada                     $     2.50", "the loaded value")
        self.keys(Keys.ENTER)
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu")
        self.restore()
        kept = self.driver.execute_script(
            "return Array.from(program.FS.readFile('/dorvantix/CURRENCY.DAT'))")
        self.assertEqual(bytes(kept), shipped)

    def test_typed_numbers_read_as_in_dorvantix_snap(self):
        # Too large for the program, beyond 18 digits, too small for a double, the smallest one.
        for number in ("1E999", "123456789012345678901234", "1E-400", "4.9E-324"):
            with tempfile.TemporaryDirectory() as work:
                text = os.path.join(work, "snap.txt")
                subprocess.run([SNAP, "i1<Right><Enter><Enter>%s<Enter>" % number,
                                os.path.join(work, "snap.png"), text], cwd=work, check=True)
                with open(text, encoding="utf-8") as f:
                    expected = f.read()
            self.driver.get(self.address)
            pd.wait_for_text(self.driver, MAIN_MENU, "the main menu")
            self.key_then("i", CONVERSIONS_MENU, "the conversions menu")
            self.key_then("1", "Inches", "the From list")
            self.keys(Keys.ARROW_RIGHT, Keys.ENTER)
            pd.wait_for_text(self.driver, "From  Feet", "the To list")
            self.keys(Keys.ENTER)
            pd.wait_for_text(self.driver, "How many Feet", "the amount prompt")
            self.keys(*number, Keys.ENTER)
            pd.wait_until(lambda: pd.screen_text(self.driver) == expected, 3)
            self.assertEqual(pd.screen_text(self.driver), expected, number)

    def test_temperatures_and_the_currency_conversion_open(self):
        self.key_then("i", CONVERSIONS_MENU, "the conversions menu")
        self.key_then("7", "Temperature conversions", "the temperature menu")
        self.key_then("4", CONVERSIONS_MENU, "the conversions menu again")
        self.key_then("9", "[FROM] or [ENTER] for next page", "the currency list")
        self.keys("-", "1", Keys.ENTER)
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu after aborting")

    def test_escape_answers_the_exit_confirmation_and_exit_ends_the_page(self):
        self.key_then("j", "Are you sure ?", "the exit confirmation")
        self.key_then(Keys.ESCAPE, MAIN_MENU, "the main menu after Escape")
        self.key_then("j", "Are you sure ?", "the exit confirmation")
        self.key_then("y", "DORVANTIX has ended.", "the ended state")
        self.assertEqual(self.driver.execute_script("return document.body.dataset.state"),
                         "ended")
        self.driver.find_element(By.ID, "again").click()
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu after starting again")

    def test_edited_value_is_kept_across_a_reload(self):
        canada = CANADA
        self.key_then("h", "Edit which or [ENTER] to continue", "the currency list")
        self.key_then("2", "2", "the typed digit")
        self.keys("8", Keys.ENTER)
        pd.wait_for_text(self.driver, canada % "1.42", "the edit screen")
        self.keys("1", ".", "3", Keys.ENTER)
        pd.wait_for_text(self.driver, "Correct (y/N)", "the confirmation")
        self.key_then("y", MAIN_MENU, "the main menu after saving")
        self.wait_for_saved()

        self.driver.refresh()
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu after the reload")
        self.key_then("h", "Edit which or [ENTER] to continue", "the currency list")
        self.keys("2", "8", Keys.ENTER)
        pd.wait_for_text(self.driver, canada % "1.30", "the kept value")
        # The file the page offers for download is the edited one.
        kept = self.driver.execute_script(
            "return new TextDecoder().decode(program.FS.readFile('/dorvantix/CURRENCY.DAT'))")
        self.assertIn("Dollar_Canada, 1.3\r\n", kept)
        self.keys(Keys.ENTER)
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu")
        self.restore()

    def edit_record(self, number, value):
        self.key_then("h", "Edit which or [ENTER] to continue", "the currency list")
        self.keys(*str(number), Keys.ENTER)
        pd.wait_for_text(self.driver, "Enter value", "the edit screen of %d" % number)
        self.keys(*value, Keys.ENTER)
        pd.wait_for_text(self.driver, "Correct (y/N)", "the confirmation")
        self.key_then("y", MAIN_MENU, "the main menu after saving")
        self.wait_for_saved()

    def assert_listed(self, *rows):
        """The currency list shows each of rows (country, value as shown)."""
        self.key_then("h", "Edit which or [ENTER] to continue", "the currency list")
        for country, value in rows:
            pd.wait_for_text(self.driver, country.ljust(27) + "$" + value.rjust(9),
                             "%s at %s" % (country, value), timeout=3)
        self.keys("-", "1")
        self.key_then(Keys.ENTER, MAIN_MENU, "the main menu")

    def test_two_copies_of_the_page_keep_each_others_saves(self):
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        second = self.driver.current_window_handle
        self.driver.get(self.address)
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu of the second copy")
        try:
            # A save in one copy is seen in the other at its next list.
            self.driver.switch_to.window(first)
            self.edit_record(5, "1.3")
            self.driver.switch_to.window(second)
            self.assert_listed(("Argentina", "1.30"))
            # A copy that has not yet heard of a save (its message still on its way) saves
            # another record: what the other saved stays, and each copy lists both.
            self.driver.switch_to.window(first)
            self.script("copies.onmessage = null")
            self.driver.switch_to.window(second)
            self.edit_record(7, "2.5")
            self.driver.switch_to.window(first)
            self.edit_record(9, "4.5")
            self.assert_listed(("Argentina", "1.30"), ("Aruba", "2.50"), ("Austria", "4.50"))
            self.driver.switch_to.window(second)
            self.assert_listed(("Argentina", "1.30"), ("Aruba", "2.50"), ("Austria", "4.50"))
            # Load and Restore reach the other copy too.
            self.restore()
            self.driver.switch_to.window(first)
            self.driver.refresh()
            pd.wait_for_text(self.driver, MAIN_MENU, "the main menu after the reload")
            self.driver.switch_to.window(second)
            with tempfile.TemporaryDirectory() as work:
                path = os.path.join(work, "CURRENCY.DAT")
                with open(SHIPPED, "rb") as f:
                    lines = f.read().split(b"\r\n")
                lines[4] = b"Peso_Argentina,7"
                with open(path, "wb") as f:
                    f.write(b"\r\n".join(lines))
                self.load_file(path)
                self.wait_for_saved()
            self.driver.switch_to.window(first)
            self.assert_listed(("Argentina", "7.00"), ("Aruba", "1.79"))
        finally:
            self.driver.switch_to.window(second)
            self.driver.close()
            self.driver.switch_to.window(first)
            self.restore()


# The on-screen keys a phone's keyboard lacks, by the key text each gives.
PC_KEYS = {"Esc": "27,0", "Left": "0,75", "Up": "0,72", "Down": "0,80", "Right": "0,77",
           "Enter": "13,0", "Backspace": "8,0"}


class PhoneTest(unittest.TestCase):
    """The page on a phone: Chromium's emulation of one, touched and typed on as a phone is."""

    def test_a_phone_types_the_unit_conversion_road(self):
        with pd.serve(PAGE) as address, pd.chromium(phone=True) as driver:
            driver.get(address)
            pd.wait_for_text(driver, MAIN_MENU, "the main menu")
            self.assert_fits(driver, 390, 844)
            # A tap on the picture opens the keyboard on the page's own text field.
            pd.tap(driver, "#screen")
            self.assertEqual(driver.execute_script("return document.activeElement.id"), "typing")

            def typed(text, wanted, what):
                # What a phone's keyboard types arrives as text put in the field, not as keys.
                driver.execute_cdp_cmd("Input.insertText", {"text": text})
                pd.wait_for_text(driver, wanted, what)

            def key(name, times=1):
                for _ in range(times):
                    pd.tap(driver, '#pc-keys [data-key="%s"]' % PC_KEYS[name])

            typed("i", CONVERSIONS_MENU, "the conversions menu")
            typed("1", "Inches", "the From list")
            key("Right")
            key("Enter")
            pd.wait_for_text(driver, "Meters", "the To list")
            key("Down", 7)
            key("Enter")
            pd.wait_for_text(driver, "FROM Feet TO Meters", "the conversion entry")
            # Escape takes back the whole line, Backspace a character.
            typed("5", "Feet ? 5", "the typed 5")
            key("Esc")
            typed("12", "Feet ? 12", "the typed 12")
            key("Backspace")
            key("Backspace")
            typed("10", "Feet ? 10", "the typed 10")
            key("Enter")
            pd.wait_for_text(driver, "3.0480  Meters", "the result")
            # The field kept the focus throughout, and the phone its keyboard.
            self.assertEqual(driver.execute_script("return document.activeElement.id"), "typing")
            # The keyboard open, upright and on its side: the page as a phone shows it then
            # (the viewport above the keyboard).
            for width, height in ((390, 480), (844, 200)):
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
                self.assert_above_keyboard(driver, width, height)
            typed(" ", CONVERSIONS_MENU, "the conversions menu with the keyboard open")
            driver.execute_script("document.activeElement.blur()")
            # Turned on its side, the page still fits.
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True})
            self.assert_fits(driver, 844, 390)

    def assert_above_keyboard(self, driver, width, height):
        """The picture as large as the room above the keys allows, the keys below it, both
        within the viewport; the file buttons folded away."""
        def sizes():
            return driver.execute_script("""
                const box = id => document.getElementById(id).getBoundingClientRect();
                return {width: innerWidth, height: innerHeight, top: box('screen').top,
                        bottom: box('screen').bottom, pictureWidth: box('screen').width,
                        keysTop: box('pc-keys').top, keysBottom: box('pc-keys').bottom,
                        buttons: box('controls').height};""")
        pd.wait_until(lambda: sizes()["height"] == height and sizes()["width"] == width, 2)
        # The page fits its picture at the viewport's change.
        self.assertTrue(pd.wait_until(lambda: sizes()["bottom"] <= sizes()["keysTop"], 2),
                        sizes())
        shown = sizes()
        self.assertEqual(shown["buttons"], 0, shown)
        self.assertGreaterEqual(shown["top"], 0, shown)
        self.assertLessEqual(shown["keysBottom"], height, shown)
        # Largest: it meets the room's width or its height, but for the gaps and frame.
        room = shown["keysTop"] - 12
        self.assertTrue(shown["pictureWidth"] >= width - 30 or
                        shown["bottom"] - shown["top"] >= room - 30, shown)

    def assert_fits(self, driver, width, height):
        """Nothing to scroll sideways; the picture, the keys and the buttons within the width."""
        pd.wait_until(lambda: driver.execute_script("return innerWidth") == width, 2)
        sizes = driver.execute_script("""
            const box = id => document.getElementById(id).getBoundingClientRect();
            return {scroll: document.documentElement.scrollWidth, width: innerWidth,
                    picture: box('screen').width, right: Math.max(box('screen').right,
                    box('pc-keys').right, box('controls').right),
                    keys: box('pc-keys').height, pictureBottom: box('screen').bottom,
                    height: innerHeight};""")
        self.assertLessEqual(sizes["scroll"], width, sizes)
        self.assertLessEqual(sizes["right"], width, sizes)
        self.assertGreaterEqual(sizes["keys"], 44, sizes)
        self.assertLessEqual(sizes["pictureBottom"], height, sizes)


class OfflineTest(unittest.TestCase):
    """The page without its server, once the browser has kept it."""

    def test_the_kept_page_runs_without_the_server_and_a_new_build_replaces_it(self):
        with tempfile.TemporaryDirectory() as work:
            folder = os.path.join(work, "page")
            shutil.copytree(PAGE, folder)
            requests = []
            with pd.serving(folder, requests) as (address, stop), pd.chromium() as driver:
                driver.get(address)
                pd.wait_for_text(driver, MAIN_MENU, "the main menu")
                self.wait_for_kept(driver)
                # The first visit fetched each file once: the browser kept what the page had
                # fetched, fetching only what the page had not. The browser's own check that a
                # file it holds is still current (a 304, no bytes: the favicon's, at times) is no
                # second fetch.
                paths = [path for path, status in requests if status != 304]
                self.assertEqual(sorted(paths), sorted(set(paths)), requests)
                code = [name for name in os.listdir(folder) if name.endswith(".wasm")]
                self.assertIn("/" + code[0], paths)
                # A new build, from a server that tells changes by Last-Modified alone: the next
                # visit shows it, and the browser keeps it in place of the one before. (The
                # server tells times by the second: the new build's files are a few seconds
                # newer, as any later build's are.)
                self.publish(folder, "DORVANTIX, the next build", "next-")
                driver.refresh()
                pd.wait_for_text(driver, MAIN_MENU, "the main menu of the next build")
                self.assertEqual(driver.title, "DORVANTIX, the next build")
                self.wait_for_kept(driver, "next-")
                self.assertTrue(driver.execute_script(
                    "return document.getElementById('new-build').hidden"))
                # A page left open is told of the build after it, and takes it at a reload.
                self.publish(folder, "DORVANTIX, the third build", "third-", later=20)
                driver.execute_script("navigator.serviceWorker.getRegistration()"
                                      ".then(r => r.update())")
                self.assertTrue(pd.wait_until(lambda: driver.execute_script(
                    "return !document.getElementById('new-build').hidden"), 10))
                self.assertEqual(driver.title, "DORVANTIX, the next build")
                driver.find_element(By.ID, "reload").click()
                pd.wait_for_text(driver, MAIN_MENU, "the main menu of the third build")
                self.assertEqual(driver.title, "DORVANTIX, the third build")
                self.wait_for_kept(driver, "third-")
                stop()
                driver.refresh()
                pd.wait_for_text(driver, MAIN_MENU, "the main menu without the server")
                self.assertEqual(driver.title, "DORVANTIX, the third build")
                self.assertEqual(driver.execute_script("return document.body.dataset.state"),
                                 "running")
                ActionChains(driver).send_keys("j").perform()
                pd.wait_for_text(driver, "Are you sure ?", "the exit confirmation")

    @staticmethod
    def publish(folder, title, mark, later=10):
        """A new build of the page in folder: its title and build mark changed, its files dated
        later seconds on."""
        for name, old, new in (("index.html", "<title>DORVANTIX", "<title>" + title),
                               ("index.html", 'const BUILD="', 'const BUILD="' + mark),
                               ("sw.js", 'const BUILD = "', 'const BUILD = "' + mark)):
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if old == "<title>DORVANTIX":
                text = re.sub(r"<title>[^<]*", "<title>" + title, text)
            else:
                assert old in text, (name, old)
                text = text.replace(old, new, 1)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            when = time.time() + later
            os.utime(path, (when, when))

    def wait_for_kept(self, driver, build=""):
        """Waits until the service worker controls the page and the browser keeps the build's
        copy alone."""
        names = []

        def kept():
            names[:] = driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                if (!navigator.serviceWorker.controller) return done([]);
                caches.keys().then(done, () => done([]));""")
            return len(names) == 1 and names[0].startswith("dorvantix-" + build)
        self.assertTrue(pd.wait_until(kept, 10, step=0.1), names)


class WebKitTest(unittest.TestCase):
    """The page in WebKit, Safari's engine, as WebKitGTK runs it."""

    def test_the_road_a_save_across_a_reload_and_offline(self):
        with tempfile.TemporaryDirectory() as work:
            folder = os.path.join(work, "page")
            shutil.copytree(PAGE, folder)
            with pd.serving(folder) as (address, stop), pd.webkit() as driver:
                def keys(*typed):
                    for key in typed:
                        ActionChains(driver).send_keys(key).perform()

                def key_then(key, wanted, what):
                    keys(key)
                    pd.wait_for_text(driver, wanted, what)
                driver.get(address)
                pd.wait_for_text(driver, MAIN_MENU, "the main menu", timeout=20)
                key_then("i", CONVERSIONS_MENU, "the conversions menu")
                key_then("1", "Inches", "the From list")
                keys(Keys.ARROW_RIGHT, Keys.ENTER)
                pd.wait_for_text(driver, "Meters", "the To list")
                keys(*[Keys.ARROW_DOWN] * 7, Keys.ENTER)
                pd.wait_for_text(driver, "FROM Feet TO Meters", "the conversion entry")
                keys("1", "0", Keys.ENTER)
                pd.wait_for_text(driver, "3.0480  Meters", "the result")
                key_then(" ", CONVERSIONS_MENU, "the conversions menu again")
                key_then("0", MAIN_MENU, "the main menu again")
                key_then("h", "Edit which or [ENTER] to continue", "the currency list")
                keys("2", "8", Keys.ENTER)
                pd.wait_for_text(driver, CANADA % "1.42", "the edit screen")
                keys("1", ".", "3", Keys.ENTER)
                pd.wait_for_text(driver, "Correct (y/N)", "the confirmation")
                key_then("y", MAIN_MENU, "the main menu after saving")
                self.assertTrue(pd.wait_until(lambda: driver.execute_script(
                    "return document.body.dataset.saving === undefined"), 5))
                self.assertTrue(pd.wait_until(lambda: driver.execute_script(
                    "return !!navigator.serviceWorker.controller"), 10))
                stop()
                driver.refresh()
                pd.wait_for_text(driver, MAIN_MENU, "the main menu without the server")
                key_then("h", "Edit which or [ENTER] to continue", "the currency list")
                keys("2", "8", Keys.ENTER)
                pd.wait_for_text(driver, CANADA % "1.30", "the kept value")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
