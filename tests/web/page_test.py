# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page in a real browser: headless Chromium loads it from a local server and types the
program's roads; the text view, the canvas and the saved currency file are read back.

Usage: page_test.py PAGE-FOLDER DORVANTIX-SNAP
"""
import os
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
MAIN_MENU = " j} Exit\n\nYour selection -- >>"
# The listings that print their rows at the PC's pace and count every key typed meanwhile: their
# pauses, and a text of their last page.
PACED_SCREENS = {"c": (19, "11111111"), "e": (7, "DEL (Rubout)"),
                 "f": (10, "255" + 13 * " " + "FF")}
CONVERSIONS_MENU = "Enter your selection -- >>"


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
            self.driver.execute_script("document.getElementById('file').hidden = false")
            self.driver.find_element(By.ID, "file").send_keys(loaded)
            self.driver.execute_script("document.getElementById('file').hidden = true")
            self.assertTrue(pd.wait_until(lambda: "Loaded values.txt" in self.driver.execute_script(
                "return document.getElementById('file-status').textContent"), 3))
        self.key_then("h", "Edit which or [ENTER] to continue", "the currency list")
        self.keys("2", "8", Keys.ENTER)
        pd.wait_for_text(self.driver, "Canada                     $     2.50", "the loaded value")
        self.keys(Keys.ENTER)
        pd.wait_for_text(self.driver, MAIN_MENU, "the main menu")
        self.driver.find_element(By.ID, "restore").click()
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
        canada = "Dollar             Canada                     $     %s"
        self.key_then("h", "Edit which or [ENTER] to continue", "the currency list")
        self.key_then("2", "2", "the typed digit")
        self.keys("8", Keys.ENTER)
        pd.wait_for_text(self.driver, canada % "1.42", "the edit screen")
        self.keys("1", ".", "3", Keys.ENTER)
        pd.wait_for_text(self.driver, "Correct (y/N)", "the confirmation")
        self.key_then("y", MAIN_MENU, "the main menu after saving")
        pd.wait_until(lambda: self.driver.execute_script(
            "return document.body.dataset.saving === undefined"), timeout=5)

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
        self.driver.find_element(By.ID, "restore").click()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
