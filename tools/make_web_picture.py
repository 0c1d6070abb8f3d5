#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Makes docs/pictures/web-page.png and docs/pictures/web-phone.png: the web page in headless
Chromium at the main menu, on a desktop and in Chromium's emulation of a phone.

Usage: tools/make_web_picture.py [PAGE-FOLDER]   (build-web/ by default; tools/build_web.sh)
"""
import os
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(top, "tests", "web"))
import page_driver as pd  # noqa: E402

folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build-web")
pictures = os.path.join(top, "docs", "pictures")
with pd.serve(folder) as address:
    with pd.chromium(width=1400, height=1100) as driver:
        driver.get(address)
        pd.wait_for_text(driver, "Your selection -- >>", "the main menu")
        driver.save_screenshot(os.path.join(pictures, "web-page.png"))
    with pd.chromium(phone=True) as driver:
        driver.get(address)
        pd.wait_for_text(driver, "Your selection -- >>", "the main menu")
        # The picture at the phone's own pixels, one to one.
        driver.save_screenshot(os.path.join(pictures, "web-phone.png"))
