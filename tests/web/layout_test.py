"""The page on screens from a small phone to a wide monitor: nothing to
scroll sideways, and the screen shown in whole device pixels."""
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.support.select import Select

from checks import check
from page import device_size, emulate, emulate_touch, open_page, walk, whole_multiple

# width, height, device pixel ratio, a phone
WINDOWS = [(320, 568, 2, True), (390, 844, 3, True), (1280, 800, 1, False), (1366, 768, 1, False),
           (1920, 1080, 1, False)]
RATIOS = [1, 1.25, 1.5, 2, 3]


def test_no_sideways_scrolling(driver, session):
    for width, height, ratio, phone in WINDOWS:
        emulate(driver, width, height, ratio, phone)
        if phone:
            emulate_touch(driver)

        def fits(state):
            # A phone's browser widens the window to what is too wide for it: hence the width set, too.
            scroll, inner = driver.execute_script("return [document.documentElement.scrollWidth, innerWidth]")
            check(f"{width} x {height} at {ratio}: {state}, no sideways scrolling", scroll <= inner == width,
                  f"{scroll} px wide in a window of {inner}")
        walk(driver, session.base, "polvane", fits, "passes")


def placed(driver):
    """The canvas's size in device pixels, and its left and right ends against the window's width."""
    return device_size(driver), driver.execute_script(
        "const r = document.getElementById('screen').getBoundingClientRect(); return [r.left, r.right, innerWidth]")


def settled(driver, ratio, seconds=2):
    """Where the canvas is once it is right, or as it is when the time is up: a page may fit it a little later."""
    deadline = time.monotonic() + seconds
    while True:
        size, across = placed(driver)
        if whole_multiple(size, ratio) and across[0] >= 0 and across[1] <= across[2] or time.monotonic() > deadline:
            return size, across
        time.sleep(0.1)


def test_whole_device_pixels(driver, session):
    for ratio in RATIOS:
        emulate(driver, 1920, 1200, ratio)
        if not open_page(driver, session.base, "polvane"):
            return
        # From a pixel ratio of 2 the page may fill the room instead; whole pixels are a choice there.
        Select(driver.find_element(By.ID, "pixels")).select_by_value("whole")
        # Smaller, so that the screen's first size no longer fits across.
        for when, width, height in [("opened", 1920, 1200), ("resized", 1000, 800)]:
            emulate(driver, width, height, ratio)
            size, across = settled(driver, ratio)
            check(f"at {ratio} device pixels a pixel, {when} at {width} x {height}: the screen is "
                  f"{size[0]:.2f} x {size[1]:.2f} device pixels, a whole multiple of 640 x 480",
                  whole_multiple(size, ratio))
            check(f"at {ratio}, {when} at {width} x {height}: the screen fits across",
                  across[0] >= 0 and across[1] <= across[2], f"from {across[0]} to {across[1]} of {across[2]}")


TESTS = [test_no_sideways_scrolling, test_whole_device_pixels]
