#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""A check of the web page by hand in Debian's firefox-esr (headless), not part of CI: Firefox
driven through its own Marionette protocol (Debian has no geckodriver), the page served on
127.0.0.1. Types the Feet to Meters road, compares the main menu's canvas with dorvantix-snap's
picture and saves a screenshot of the result.

Usage: tests/web/firefox_check.py PAGE-FOLDER DORVANTIX-SNAP SCREENSHOT.png
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_driver as pd  # noqa: E402

ENTER, ESCAPE, RIGHT, DOWN = "\ue007", "\ue00c", "\ue014", "\ue015"
TAB, SHIFT, CONTROL, F5 = "\ue004", "\ue008", "\ue009", "\ue035"


class Marionette:
    def __init__(self, port):
        deadline = time.monotonic() + 30
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port))
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        self.buffer = b""
        self.next_id = 0
        self.receive()  # the greeting
        self.call("WebDriver:NewSession", {"capabilities": {}})

    def receive(self):
        while b":" not in self.buffer:
            self.buffer += self.sock.recv(65536)
        length, rest = self.buffer.split(b":", 1)
        while len(rest) < int(length):
            rest += self.sock.recv(65536)
        self.buffer = rest[int(length):]
        return json.loads(rest[:int(length)])

    def call(self, name, parameters):
        self.next_id += 1
        body = json.dumps([0, self.next_id, name, parameters]).encode()
        self.sock.sendall(b"%d:%s" % (len(body), body))
        _, _, error, result = self.receive()
        if error:
            raise RuntimeError("%s: %s" % (name, error))
        return result

    def script(self, text):
        return self.call("WebDriver:ExecuteScript", {"script": text, "args": []})["value"]

    def keys(self, *keys):
        for key in keys:
            self.call("WebDriver:PerformActions", {"actions": [{
                "type": "key", "id": "keyboard",
                "actions": [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})

    def chord(self, held, key):
        self.call("WebDriver:PerformActions", {"actions": [{
            "type": "key", "id": "keyboard",
            "actions": [{"type": "keyDown", "value": held}, {"type": "keyDown", "value": key},
                        {"type": "keyUp", "value": key}, {"type": "keyUp", "value": held}]}]})

    def wait_for_text(self, wanted, timeout=10):
        deadline = time.monotonic() + timeout
        while wanted not in self.script(
                "return document.getElementById('screen-text').textContent"):
            if time.monotonic() > deadline:
                raise AssertionError("waited for %r" % wanted)
            time.sleep(0.02)


def main():
    folder, snap, screenshot = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    profile = tempfile.mkdtemp(prefix="dorvantix-firefox-")
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    with open(os.path.join(profile, "user.js"), "w") as prefs:
        prefs.write('user_pref("marionette.port", %d);\n' % port)
    firefox = subprocess.Popen(["firefox-esr", "--headless", "--marionette", "--no-remote",
                                "--profile", profile, "--window-size=1400,1000"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        with pd.serve(folder) as address:
            browser = Marionette(port)
            browser.call("WebDriver:Navigate", {"url": address})
            browser.wait_for_text("Your selection -- >>")
            with tempfile.TemporaryDirectory() as work:
                subprocess.run([snap, "", os.path.join(work, "m.png"), os.path.join(work, "m.txt")],
                               cwd=work, check=True)
                width, height, pixels = pd.read_png_rgb(os.path.join(work, "m.png"))
                expected = base64.b64encode(pixels)
            # The page shows the picture at the size its window allows: make room for snap's.
            for _ in range(4):
                shown = browser.script("const c = document.getElementById('screen');"
                                       "return [c.width, c.height];")
                if shown == [width, height]:
                    break
                rect = browser.call("WebDriver:GetWindowRect", {})
                browser.call("WebDriver:SetWindowRect", {
                    "width": max(rect["width"], width + 200),
                    "height": rect["height"] + height - shown[1]})
                time.sleep(0.3)
            same = False
            for _ in range(20):
                shown = browser.script("""
                    const c = document.getElementById('screen');
                    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
                    let t = '';
                    for (let i = 0; i < d.length; i += 4) t += String.fromCharCode(d[i], d[i+1], d[i+2]);
                    return btoa(t);""")
                if shown.encode() == expected:
                    same = True
                    break
                time.sleep(0.05)
            print("main menu canvas equals dorvantix-snap's picture:", same)
            browser.keys("i")
            browser.wait_for_text("Enter your selection -- >>")
            browser.keys("1")
            browser.wait_for_text("Inches")
            browser.keys(RIGHT, ENTER)
            browser.wait_for_text("Meters")
            browser.keys(*[DOWN] * 7, ENTER)
            browser.wait_for_text("FROM Feet TO Meters")
            browser.keys("1", "0", ENTER)
            browser.wait_for_text("3.0480  Meters")
            print("the road reads 3.0480 Meters")
            shot = browser.call("WebDriver:TakeScreenshot", {})["value"]
            with open(screenshot, "wb") as out:
                out.write(base64.b64decode(shot))
            browser.keys(" ", "0", "j", ESCAPE)
            browser.wait_for_text("Your selection -- >>")
            print("Escape at the exit confirmation leads back to the main menu")
            # The browser's keys: a listener after the page's reads what the page did with them
            # and keeps Firefox from acting on them.
            browser.script("""
                window.keysSeen = [];
                window.addEventListener('keydown', event => {
                  keysSeen.push(event.key + (event.defaultPrevented ? ' taken' : ' left'));
                  if (event.key === 'F5' || event.ctrlKey) event.preventDefault();
                });""")
            browser.chord(CONTROL, "f")
            browser.keys(F5, "x")
            seen = [k for k in browser.script("return keysSeen") if not k.startswith("Control")]
            print("keys the page took or left to the browser:", ", ".join(seen))
            browser.chord(SHIFT, TAB)
            focused = browser.script("return document.activeElement.id")
            print("Shift-Tab from the program reaches:", focused)
            kept = seen == ["f left", "F5 left", "x taken"] and focused == "restore"
            return 0 if same and kept else 1
    finally:
        firefox.terminate()
        firefox.wait()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
