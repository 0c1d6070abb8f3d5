#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Measures the web page in headless Chromium from a local server; see bench/README.md.

Usage: bench/web_bench.py [--runs N] [PAGE-FOLDER]   (build-web/ by default)
Prints one line per figure; asserts nothing. Exit status 1 only when the page did not run.
"""
import argparse
import os
import statistics
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(top, "tests", "web"))
import page_driver as pd  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

MAIN_MENU = "Your selection -- >>"
LOAD_AIM_MS = 300
SIZE_AIM_BYTES = 1_000_000
IDLE_SECONDS = 5

# Installed before each key: notes when the key event reached the page and, at the next
# animation frame, whether the page had drawn the key's frame by then.
WATCH_KEY = """
window.keyWatch = {key: 0, drawnBefore: 0, frame: 0, done: false};
window.addEventListener('keydown', () => {
  keyWatch.key = performance.now();
  requestAnimationFrame(at => {
    keyWatch.frame = performance.now();
    keyWatch.drawnBefore = page.presented;
    keyWatch.done = true;
  });
}, {capture: true, once: true});
"""


def figure(name, value, aim=""):
    print("%-40s %s%s" % (name, value, ("   aim: " + aim) if aim else ""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("folder", nargs="?", default=os.path.join(top, "build-web"))
    args = parser.parse_args()

    sizes = {name: os.path.getsize(os.path.join(args.folder, name))
             for name in ("dorvantix.wasm", "dorvantix.js", "index.html")}
    code = sizes["dorvantix.wasm"] + sizes["dorvantix.js"]
    figure(".wasm + .js (uncompressed)", "%d bytes (%d + %d)" % (
        code, sizes["dorvantix.wasm"], sizes["dorvantix.js"]),
        "< %d %s" % (SIZE_AIM_BYTES, "met" if code < SIZE_AIM_BYTES else "MISSED"))
    figure("index.html", "%d bytes" % sizes["index.html"])

    with pd.serve(args.folder) as address, pd.chromium() as driver:
        loads, marks = [], []
        for run in range(args.runs + 1):
            driver.get(address)
            pd.wait_for_text(driver, MAIN_MENU, "the main menu")
            loads.append(driver.execute_script("return page.firstPresented"))
            marks.append(driver.execute_script("""
                const at = {};
                for (const m of performance.getEntriesByType('mark')) at[m.name] = m.startTime;
                for (const r of performance.getEntriesByType('resource')) {
                  at[r.name.split('/').pop() + ' fetched'] = r.responseEnd;
                }
                at['page parsed'] = performance.getEntriesByType('navigation')[0].domInteractive;
                return at;"""))
        for name in sorted(marks[0], key=lambda n: marks[0][n]):
            figure("  " + name, "first visit %.1f ms, reloads median %.1f ms" % (
                marks[0][name], statistics.median(m.get(name, 0) for m in marks[1:])))
        first, later = loads[0], loads[1:]
        figure("load to main menu, first visit", "%.1f ms" % first, "< %d ms %s" % (
            LOAD_AIM_MS, "met" if first < LOAD_AIM_MS else "MISSED"))
        figure("load to main menu, reloads", "median %.1f ms, max %.1f ms (%d runs)" % (
            statistics.median(later), max(later), len(later)),
            "< %d ms %s" % (LOAD_AIM_MS, "met" if max(later) < LOAD_AIM_MS else "MISSED"))

        # Idle at the main menu: the work the page does while nobody types (the cursor's blink).
        driver.execute_cdp_cmd("Performance.enable", {})

        def metrics():
            return {m["name"]: m["value"]
                    for m in driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
        before = metrics()
        pd.wait_until(lambda: False, IDLE_SECONDS, step=0.5)
        after = metrics()
        figure("idle %d s at the main menu" % IDLE_SECONDS,
               "script %.1f ms, all tasks %.1f ms" % (
                   (after["ScriptDuration"] - before["ScriptDuration"]) * 1000,
                   (after["TaskDuration"] - before["TaskDuration"]) * 1000))

        # Keys that change the picture: the unit picker's highlight, then the main menu and the
        # exit confirmation in turn.
        latencies, frames, late = [], [], 0

        def timed(key, wanted):
            nonlocal late
            driver.execute_script(WATCH_KEY)
            ActionChains(driver).send_keys(key).perform()
            pd.wait_until(lambda: driver.execute_script("return keyWatch.done"), 2)
            watch = driver.execute_script("return keyWatch")
            pd.wait_for_text(driver, wanted, "the key's screen")
            drawn = watch["drawnBefore"] - watch["key"]
            if watch["drawnBefore"] < watch["key"]:
                late += 1
            else:
                latencies.append(drawn)
                frames.append(watch["frame"] - watch["key"])

        for _ in range(args.runs):
            timed("j", "Are you sure ?")
            timed(Keys.ESCAPE, MAIN_MENU)
        ActionChains(driver).send_keys("i").perform()
        pd.wait_for_text(driver, "Enter your selection -- >>", "the conversions menu")
        ActionChains(driver).send_keys("1").perform()
        pd.wait_for_text(driver, "Inches", "the From list")
        for _ in range(args.runs):
            timed(Keys.ARROW_DOWN, "Inches")
            timed(Keys.ARROW_UP, "Inches")
        count = len(latencies) + late
        figure("key to its frame drawn", "median %.2f ms, max %.2f ms" % (
            statistics.median(latencies), max(latencies)) if latencies else "none drawn")
        figure("key to the next animation frame", "median %.2f ms, max %.2f ms" % (
            statistics.median(frames), max(frames)) if frames else "none")
        figure("frames drawn before the next animation frame", "%d of %d" % (
            len(latencies), count), "all %s" % ("met" if late == 0 else "MISSED"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
