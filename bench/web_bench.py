#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Measures the web page in headless Chromium from a local server, side by side with a minimal
emscripten page built for the run; see bench/README.md.

Usage: bench/web_bench.py [--runs N] [PAGE-FOLDER]   (build-web/ by default)
Prints one line per figure; asserts nothing. Exit status 1 only when the page did not run.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(top, "tests", "web"))
import page_driver as pd  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

MAIN_MENU = "Your selection -- >>"
LOAD_AIM_MS = 300
KEY_AIM_MS = 2
IDLE_AIM_TIMES = 5
# The page's files before it kept itself offline and took phones (html, js, wasm).
BYTES_BEFORE = {"index.html": 12_653, "dorvantix.js": 93_592, "dorvantix.wasm": 331_971}
IDLE_SECONDS = 5
# Before the idle time is measured: the load's own work done (the service worker's checks).
SETTLE_SECONDS = 2

# The least an emscripten page does for a key: a keydown handler calls into the program, which
# fills one cell's rectangle of a canvas through the page. Its text view names the key as the
# page's own does, for the same waits.
MINIMAL_C = r"""
#include <emscripten.h>
EM_JS(void, Draw, (int key), {
  const context = document.getElementById("screen").getContext("2d", {alpha: false});
  context.fillStyle = key & 1 ? "#aaa" : "#000";
  context.fillRect((key % 80) * 9, 0, 9, 16);
  page.presented = performance.now();
  if (!page.firstPresented) page.firstPresented = page.presented;
});
EMSCRIPTEN_KEEPALIVE void key(int code) { Draw(code); }
int main() { Draw(0); return 0; }
"""
MINIMAL_HTML = """<!doctype html>
<html><head><meta charset="utf-8"><title>minimal</title></head><body>
<canvas id="screen" width="720" height="400"></canvas><pre id="screen-text"></pre>
<script>
const page = {presented: 0, firstPresented: 0};
const texts = {j: "Are you sure ?", Escape: "%s", ArrowDown: "Inches", ArrowUp: "Inches"};
var Module = {onRuntimeInitialized() {
  document.getElementById("screen-text").textContent = "%s";
  window.addEventListener("keydown", event => {
    event.preventDefault();
    Module._key(event.keyCode);
    document.getElementById("screen-text").textContent = texts[event.key] || "";
  });
}};
</script><script src="minimal.js"></script></body></html>
""" % (MAIN_MENU, MAIN_MENU)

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


def served_file(folder, name):
    """The file of the page as built: the code's files carry the build's hash in their names
    (dorvantix.CODE.js)."""
    stem, dot, kind = name.rpartition(".")
    if stem == "dorvantix":
        for served in sorted(os.listdir(folder)):
            if served.startswith("dorvantix.") and served.endswith(dot + kind):
                return os.path.join(folder, served)
    return os.path.join(folder, name)


def figure(name, value, aim=""):
    print("%-44s %s%s" % (name, value, ("   aim: " + aim) if aim else ""))


def build_minimal(folder):
    with open(os.path.join(folder, "minimal.c"), "w") as f:
        f.write(MINIMAL_C)
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write(MINIMAL_HTML)
    environment = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    subprocess.run(["emcc", "-Os", "-sENVIRONMENT=web", "-o", "minimal.js", "minimal.c"],
                   cwd=folder, check=True, env=environment)


def browser_cpu_ms(driver):
    """The processor time so far of the whole browser (every process chromedriver started, the
    compositor and the GPU process among them), from /proc, in milliseconds."""
    parents = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                parents[int(name)] = (int(fields[1]), int(fields[11]) + int(fields[12]))
            except OSError:
                pass
    family = {driver.service.process.pid}
    for _ in range(6):
        family |= {pid for pid, (parent, _) in parents.items() if parent in family}
    ticks = sum(parents[pid][1] for pid in family if pid in parents)
    return ticks * 1000 / os.sysconf("SC_CLK_TCK")


def idle_task_ms(driver):
    """Milliseconds of the renderer's tasks, of scripts, and of the whole browser on a
    processor, while nothing happens."""
    pd.wait_until(lambda: False, SETTLE_SECONDS, step=0.5)
    driver.execute_cdp_cmd("Performance.enable", {})

    def metrics():
        return {m["name"]: m["value"]
                for m in driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
    before, cpu = metrics(), browser_cpu_ms(driver)
    pd.wait_until(lambda: False, IDLE_SECONDS, step=0.5)
    after, cpu = metrics(), browser_cpu_ms(driver) - cpu
    return ((after["TaskDuration"] - before["TaskDuration"]) * 1000,
            (after["ScriptDuration"] - before["ScriptDuration"]) * 1000, cpu)


def key_times(driver, runs, picker):
    """For keys that change the picture (j and Escape in turn, and Down and Up in the unit
    picker): the times from each key to its frame drawn and to the next animation frame, and
    how many frames came after that animation frame."""
    latencies, frames, late = [], [], 0

    def timed(key, wanted):
        nonlocal late
        driver.execute_script(WATCH_KEY)
        ActionChains(driver).send_keys(key).perform()
        pd.wait_until(lambda: driver.execute_script("return keyWatch.done"), 2)
        watch = driver.execute_script("return keyWatch")
        pd.wait_for_text(driver, wanted, "the key's screen")
        if watch["drawnBefore"] < watch["key"]:
            late += 1
        else:
            latencies.append(watch["drawnBefore"] - watch["key"])
            frames.append(watch["frame"] - watch["key"])

    for _ in range(runs):
        timed("j", "Are you sure ?")
        timed(Keys.ESCAPE, MAIN_MENU)
    picker()
    for _ in range(runs):
        timed(Keys.ARROW_DOWN, "Inches")
        timed(Keys.ARROW_UP, "Inches")
    return latencies, frames, late


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("folder", nargs="?", default=os.path.join(top, "build-web"))
    args = parser.parse_args()

    total, before = 0, sum(BYTES_BEFORE.values())
    for name in ("index.html", "dorvantix.js", "dorvantix.wasm"):
        size = os.path.getsize(served_file(args.folder, name))
        total += size
        figure(name, "%d bytes" % size, "<= %d %s" % (
            BYTES_BEFORE[name], "met" if size <= BYTES_BEFORE[name] else "MISSED"))
    figure("the three together", "%d bytes" % total, "<= %d %s" % (
        before, "met" if total <= before else "MISSED"))
    kept = ["sw.js", "manifest.webmanifest", "dorvantix-192.png", "dorvantix-512.png"]
    figure("fetched by the service worker besides", "%d bytes (%s)" % (
        sum(os.path.getsize(os.path.join(args.folder, n)) for n in kept), ", ".join(kept)))

    with tempfile.TemporaryDirectory() as minimal_folder:
        build_minimal(minimal_folder)
        with pd.serve(args.folder) as address, pd.serve(minimal_folder) as minimal_address, \
                pd.chromium() as driver:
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

            def picker():
                ActionChains(driver).send_keys("i").perform()
                pd.wait_for_text(driver, "Enter your selection -- >>", "the conversions menu")
                ActionChains(driver).send_keys("1").perform()
                pd.wait_for_text(driver, "Inches", "the From list")
            latencies, frames, late = key_times(driver, args.runs, picker)

            driver.get(minimal_address)
            pd.wait_for_text(driver, MAIN_MENU, "the minimal page")
            minimal_latencies, _, _ = key_times(driver, args.runs, lambda: None)

        # Idle, each page after one load in a browser of its own: the reloads above leave
        # collections of their memory to the browser's idle time.
        with pd.serve(args.folder) as address, pd.serve(minimal_folder) as minimal_address:
            with pd.chromium() as driver:
                driver.get(address)
                pd.wait_for_text(driver, MAIN_MENU, "the main menu")
                page_idle, page_script, page_cpu = idle_task_ms(driver)
            with pd.chromium() as driver:
                driver.get(minimal_address)
                pd.wait_for_text(driver, MAIN_MENU, "the minimal page")
                minimal_idle, minimal_script, minimal_cpu = idle_task_ms(driver)

    figure("idle %d s, the minimal page" % IDLE_SECONDS,
           "all tasks %.1f ms, scripts %.1f ms; the browser %.0f ms on a processor" % (
               minimal_idle, minimal_script, minimal_cpu))
    times = page_idle / minimal_idle if minimal_idle > 0 else float("inf")
    figure("idle %d s at the main menu" % IDLE_SECONDS,
           "all tasks %.1f ms, scripts %.1f ms (%.1f times the minimal page's); "
           "the browser %.0f ms on a processor" % (page_idle, page_script, times, page_cpu),
           "within %d times %s" % (IDLE_AIM_TIMES, "met" if times <= IDLE_AIM_TIMES else "MISSED"))
    figure("key to its frame drawn, the minimal page", "median %.2f ms, max %.2f ms" % (
        statistics.median(minimal_latencies), max(minimal_latencies)))
    if latencies:
        median = statistics.median(latencies)
        figure("key to its frame drawn", "median %.2f ms, max %.2f ms" % (median, max(latencies)),
               "median < %d ms %s" % (KEY_AIM_MS, "met" if median < KEY_AIM_MS else "MISSED"))
        for name, part in (("whole screens (j, Escape)", slice(0, 2 * args.runs)),
                           ("the picker's highlight (Down, Up)", slice(2 * args.runs, None))):
            if latencies[part]:
                figure("  " + name, "median %.2f ms" % statistics.median(latencies[part]))
    else:
        figure("key to its frame drawn", "none drawn")
    figure("key to the next animation frame", "median %.2f ms, max %.2f ms" % (
        statistics.median(frames), max(frames)) if frames else "none")
    count = len(latencies) + late
    figure("frames drawn before the next animation frame", "%d of %d" % (
        len(latencies), count), "all %s" % ("met" if late == 0 else "MISSED"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
