#!/usr/bin/python3
"""The README's pictures of the page, taken in headless Chromium: a desktop
window while a polyline is smoothed, a phone at a prompt with its
on-screen keys, and a phone held sideways while a polyline is smoothed.

    page_pictures.py SITE_DIR OUT_DIR
"""
import os
import sys
import time
import urllib.parse

from selenium.webdriver.common.by import By

import browser
from page import emulate, emulate_touch, leave_title, open_page, tap, touch_keys, until

# A pass every half second: long enough to take the picture between two passes.
SMOOTHING = "?pace=2&mute&keys=" + urllib.parse.quote(" 66<Enter>66<Enter>", safe="")
SMOOTHED_PASSES = 12


def between_passes(driver, passes):
    """A screenshot taken once the passes reached the number, and before the next one."""
    until(driver, "return window.polvane.passes >= arguments[0]", 30, passes)
    while True:
        before = driver.execute_script("return window.polvane.passes")
        png = driver.get_screenshot_as_png()
        if driver.execute_script("return window.polvane.passes") == before:
            return png


def desktop(driver, base):
    emulate(driver, 1280, 800, 1)
    if not open_page(driver, base, "polvane", SMOOTHING):
        raise RuntimeError("the page did not load")
    driver.find_element(By.ID, "start").click()
    return between_passes(driver, SMOOTHED_PASSES)


def phone(driver, base):
    emulate(driver, 390, 844, 2, mobile=True)
    emulate_touch(driver)
    if not open_page(driver, base, "polvane", "?mute"):
        raise RuntimeError("the page did not load")
    tap(driver, driver.find_element(By.ID, "start"))
    if not leave_title(driver, lambda: tap(driver, driver.find_element(By.ID, "screen"))):
        raise RuntimeError("the title did not move on to the prompt")
    for name in "15":
        tap(driver, touch_keys(driver)[name])
    until(driver, "return window.polvane.text.some((row) => row.endsWith(':15'))")
    driver.execute_script("window.scrollTo(0, 0)")
    time.sleep(0.3)
    return driver.get_screenshot_as_png()


def phone_sideways(driver, base):
    emulate(driver, 844, 390, 2, mobile=True)
    emulate_touch(driver)
    if not open_page(driver, base, "polvane", SMOOTHING):
        raise RuntimeError("the page did not load")
    tap(driver, driver.find_element(By.ID, "start"))
    return between_passes(driver, SMOOTHED_PASSES)


def main():
    site, out = sys.argv[1], sys.argv[2]
    server = browser.serve(site)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    try:
        for name, take in [("web-desktop.png", desktop), ("web-phone.png", phone),
                           ("web-phone-sideways.png", phone_sideways)]:
            driver = browser.headless_chromium()
            try:
                png = take(driver, base)
            finally:
                driver.quit()
            with open(os.path.join(out, name), "wb") as f:
                f.write(png)
            print(os.path.join(out, name))
    finally:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
