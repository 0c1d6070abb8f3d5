# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page in headless Chromium, driven through chromedriver, served from a local server.

Shared by the page's browser test and its benchmark. Only the loopback interface is used.
"""
import base64
import contextlib
import functools
import glob
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import warnings

# The PNG reader of the build's icon maker (tools/png_read.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import png_read  # noqa: E402

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")


def fixture_page(name, number):
    """Page NUMBER (from 1) of a fixture file of tests/fixtures: the rows as the screen shows
    them, trailing blanks trimmed; the unit tests and the roads in tmux read the same pages."""
    pages = []
    with open(os.path.join(FIXTURES, name), encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line.startswith("@page "):
                pages.append([])
            elif pages:
                pages[-1].append(line)
    return pages[number - 1]


@contextlib.contextmanager
def serve(folder):
    """Serves folder on 127.0.0.1 at a free port; yields the page's address."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/index.html" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


class CountingHandler(QuietHandler):
    """Notes the path and the answer's status of every request in its server's list."""

    def send_response(self, code, message=None):
        self.server.requests.append((self.path, code))
        super().send_response(code, message)


@contextlib.contextmanager
def serving(folder, requests=None):
    """Serves folder as serve() does; yields the address and a function that stops the server.
    With requests, a list, each request's path and status are added to it."""
    handler = functools.partial(CountingHandler if requests is not None else QuietHandler,
                                directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.requests = requests
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    stopped = []

    def stop():
        if not stopped:
            stopped.append(True)
            server.shutdown()
            server.server_close()
    try:
        yield "http://127.0.0.1:%d/index.html" % server.server_address[1], stop
    finally:
        stop()


# A phone: its screen in CSS pixels, three screen pixels to one, a touch screen.
PHONE = {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True},
         "userAgent": "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 "
                      "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36"}


@contextlib.contextmanager
def chromium(width=1024, height=900, phone=False):
    """A headless Chromium with a fresh profile that reaches nothing beyond the loopback; with
    phone, Chromium's emulation of a phone (PHONE)."""
    profile = tempfile.mkdtemp(prefix="dorvantix-chromium-")
    options = webdriver.ChromeOptions()
    if phone:
        options.add_experimental_option("mobileEmulation", PHONE)
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=%d,%d" % (width, height)):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


@contextlib.contextmanager
def webkit():
    """WebKitGTK's MiniBrowser through WebKitWebDriver, with a fresh profile, on an X server of
    its own (Xvfb)."""
    from selenium.webdriver.webkitgtk.options import Options
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1000x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        display = f.readline().strip()
    profile = tempfile.mkdtemp(prefix="dorvantix-webkit-")
    old_display, old_home = os.environ.get("DISPLAY"), os.environ.get("XDG_DATA_HOME")
    os.environ["DISPLAY"] = ":" + display
    os.environ["XDG_DATA_HOME"] = profile
    os.environ["XDG_CACHE_HOME"] = profile
    try:
        options = Options()
        options.binary_location = glob.glob(
            "/usr/lib/*/webkit2gtk-4.*/MiniBrowser")[0]
        options.add_argument("--automation")
        with warnings.catch_warnings():
            # Selenium's own capabilities for WebKitGTK, in a form it calls old.
            warnings.simplefilter("ignore", DeprecationWarning)
            driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver",
                                         options=options, service_log_path=os.devnull)
        try:
            yield driver
        finally:
            driver.quit()
    finally:
        for name, value in (("DISPLAY", old_display), ("XDG_DATA_HOME", old_home)):
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        os.environ.pop("XDG_CACHE_HOME", None)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(profile, ignore_errors=True)


def tap(driver, selector):
    """A finger's tap on the middle of the element that selector (CSS) finds."""
    x, y = driver.execute_script("""
        const r = document.querySelector(arguments[0]).getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];""", selector)
    driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                           {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def screen_text(driver):
    return driver.execute_script("return document.getElementById('screen-text').textContent")


def wait_for_text(driver, wanted, what, timeout=10):
    """Waits until the page's text view holds wanted; fails naming what was awaited."""
    try:
        WebDriverWait(driver, timeout, poll_frequency=0.01).until(
            lambda d: wanted in screen_text(d))
    except Exception:
        raise AssertionError("waited for %s (%r); the screen reads:\n%s"
                             % (what, wanted, screen_text(driver)))


def canvas_rgb(driver):
    """The canvas's pixels as (width, height, RGB bytes)."""
    width, height, data = driver.execute_script("""
        const canvas = document.getElementById('screen');
        const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let text = '';
        for (let i = 0; i < rgba.length; i += 4) {
          text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
        }
        return [canvas.width, canvas.height, btoa(text)];""")
    return width, height, base64.b64decode(data)


def read_png_rgb(path):
    """An 8-bit RGB or RGBA PNG without interlacing, as (width, height, RGB bytes)."""
    width, height, channels, rows = png_read.read_png(path)
    pixels = b"".join(rows)
    if channels == 4:
        pixels = b"".join(pixels[i:i + 3] for i in range(0, len(pixels), 4))
    return width, height, pixels


def wait_until(condition, timeout, step=0.01):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()
