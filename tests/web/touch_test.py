"""A phone's taps alone: the on-screen keys offered in each state, and a run
from the title through a typed range to the passes and their end."""
from selenium.webdriver.common.by import By

from checks import check
from page import (RANGE_SCRIPT, emulate, emulate_touch, offered, open_page, passes_run, polvane, status_after, tap,
                  touch_keys, until, waits_for_a_key, leave_title)
from recorder import header, record

LINE_KEYS = set("0123456789") | {"-", "Backspace", "Enter", "Esc", "Space", "Break"}
ANY_KEY = {"Next", "Space", "Break"}


def phone(driver):
    emulate(driver, 390, 844, 3, mobile=True)
    emulate_touch(driver)


def offers(driver, when, wanted):
    shown = offered(driver)
    check(f"phone: {when}, the keys offered are {' '.join(sorted(wanted)) or 'none'}", shown == wanted,
          f"offered {' '.join(sorted(shown)) or 'none'}")


def tap_key(driver, name):
    key = touch_keys(driver).get(name)
    if not check(f"phone: the {name!r} key is there to tap", key is not None and key.is_displayed()):
        return False
    tap(driver, key)
    return True


def heads(driver, wanted):
    """Whether the page's first text row comes to have the count's header, and the row."""
    shown = until(driver, "return (window.polvane.text || [''])[0].includes(arguments[0])", 5, wanted)
    return shown, (polvane(driver, "text") or [None])[0]


def test_phone_taps(driver, session):
    run = record(session.bin_dir, session.work, "polvane", "phone", [
        "wait", "keys x", "wait", RANGE_SCRIPT, "passes 1", "snap first", "keys a", "passes 1", "snap second"])
    first, second = header(run.rows("first")[0]), header(run.rows("second")[0])
    phone(driver)
    if not open_page(driver, session.base, "polvane"):
        return
    tap(driver, driver.find_element(By.ID, "start"))
    if not check("phone: a tap on Start starts at the title", waits_for_a_key(driver)):
        return
    offers(driver, "at the title", ANY_KEY)
    if not check("phone: a tap on the screen moves on to the prompt",
                 leave_title(driver, lambda: tap(driver, driver.find_element(By.ID, "screen")))):
        return
    offers(driver, "at a prompt", LINE_KEYS)
    for name in ["1", "5", "Enter", "2", "0", "Enter"]:
        if not tap_key(driver, name):
            return
    check("phone: the typed range starts the passes", passes_run(driver))
    shown, row = heads(driver, first)
    check(f"phone: the header is {first!r}", shown, f"the first row is {row!r}")
    offers(driver, "in the passes", ANY_KEY)
    before = polvane(driver, "passes")
    check("phone: the passes go on", until(driver, "return window.polvane.passes > arguments[0]", 5, before))
    if tap_key(driver, "Next"):
        shown, row = heads(driver, second)
        check(f"phone: Next moves on to {second!r}", shown, f"the first row is {row!r}")
    if tap_key(driver, "Space"):
        status = status_after(driver)
        check("phone: Space ends, status 0", status == 0, f"status {status}")
    offers(driver, "once it ended", set())


TESTS = [test_phone_taps]
