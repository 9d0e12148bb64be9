"""Both programs' screens, tone and status in the page, as the recorder has
them: the canvas read back and compared pixel for pixel with the recorder's
pictures of the same screens, the tone measured as tone.py hears it."""
import re
import time
import urllib.parse

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from checks import check
from page import (choose_pace, device_size, open_page, passes_during, passes_run, polvane, shows, status_after,
                  type_keys, until, whole_multiple)
from recorder import record
from tone import heard

TONES = {"polvane": 1175.6, "polvane386": 1188.3}
BIG_RANGE = ("2000", Keys.ENTER, "3000", Keys.ENTER)


def start_at_title(driver, session, program, name, steps=("wait", "snap title"), then=()):
    """The recorder's run of the steps; then the page opened, the program started, its tone and title
    checked, the title left with a key and the keys `then` typed. The recording, or None."""
    run = record(session.bin_dir, session.work, program, name, list(steps))
    if not open_page(driver, session.base, program):
        return None
    hz = heard(driver, session)
    check(f"{program}: the title's tone ({hz:.1f} Hz)", abs(hz - TONES[program]) < 3)
    shows(driver, run.picture("title"), f"{program}: title screen")
    type_keys(driver, "x")
    until(driver, "return window.polvane.expecting === 'typed_line'")
    if then:
        type_keys(driver, *then)
    return run


def key_ends_it(driver, what):
    """Back on the screen, a key answers the closing question: status 0."""
    driver.find_element(By.ID, "screen").click()
    type_keys(driver, "k")
    status = status_after(driver)
    check(what, status == 0, f"status {status}")


def test_polvane(driver, session):
    run = start_at_title(driver, session, "polvane", "run", [
        "wait", "snap title", "keys x", "wait", "keys 2000<Enter>3000<Enter>", "passes 1", "snap first",
        "keys a", "passes 1", "snap second"], BIG_RANGE)
    if not run:
        return
    shows(driver, run.picture("first"), "polvane: header of 2200 points (2000 and a tenth)", 100, 16)
    passes = passes_during(driver, 0.5)
    check(f"polvane: the passes run ({passes:.0f} in half a second)", passes >= 10)
    # The pace control holds the passes to at most 10 a second; they go on.
    choose_pace(driver, "10")
    time.sleep(0.3)
    passes = passes_during(driver, 2)
    check(f"polvane: at the pace of 10 a second, {passes:.0f} passes in 2 s", 1 <= passes <= 22)
    choose_pace(driver, "0")
    type_keys(driver, "a")
    shows(driver, run.picture("second"), "polvane: a key moves on to 2421 points", 100, 16)
    type_keys(driver, " ")
    status = status_after(driver)
    check("polvane: space ends, status 0", status == 0, f"status {status}")
    ended = driver.execute_script("const e = document.getElementById('ended'); return !e.hidden && e.textContent")
    check("polvane: the page says it ended normally", ended and "ended normally" in ended, f"it says {ended!r}")


def test_break_and_fullscreen(driver, session):
    """The page's own controls: Fullscreen, and Break for keyboards without a Pause key."""
    run = start_at_title(driver, session, "polvane", "break", [
        "wait", "snap title", "keys x", "wait", "keys <Ctrl+Break>", "wait", "snap break"])
    if not run:
        return
    driver.find_element(By.ID, "fullscreen").click()
    full = until(driver, "const f = document.fullscreenElement;"
                 "return f !== null && f.contains(document.getElementById('screen'))", 3)
    size = device_size(driver)
    check(f"polvane: Fullscreen shows the screen in whole pixels ({size[0]} x {size[1]})",
          full and whole_multiple(size))
    driver.execute_script("document.exitFullscreen()")
    driver.find_element(By.ID, "break").click()
    shows(driver, run.picture("break"), "polvane: the Break button is Ctrl+Break")
    key_ends_it(driver, "polvane: after the break, a key ends it with status 0")


def test_break_in_the_passes(driver, session):
    """A break in the middle of a pass: the program stops there and waits for a key, as on the PC."""
    if not start_at_title(driver, session, "polvane", "passes", then=BIG_RANGE):
        return
    time.sleep(1)
    driver.find_element(By.ID, "break").click()
    time.sleep(0.5)
    ran = polvane(driver, "passes") > 0
    passes = passes_during(driver, 0.5)
    check("polvane: a break stops the passes", passes == 0 and ran, f"{passes} passes after it")
    check("polvane: and waits for a key", polvane(driver, "status") is None)
    key_ends_it(driver, "polvane: the key after the break ends it with status 0")


def test_polvane386(driver, session):
    if not start_at_title(driver, session, "polvane386", "title", then=("29790", Keys.ENTER, "29790", Keys.ENTER)):
        return
    status = status_after(driver)
    lines = polvane(driver, "terminal")
    check("polvane386: an overflow ends with status 6", status == 6, f"status {status}")
    check("polvane386: its report reaches the page's terminal",
          any(line.startswith("Error 6 at pgm-ctr:") for line in lines), f"terminal: {lines}")


# The largest counts a run can be given: 29 788 grows to 32 766, the last whose passes run, and 29 789 to
# 32 767, whose arrays are made before building it overflows. (program, typed bound, count shown, status)
LARGEST = [("polvane", 29788, 32766, 0), ("polvane386", 29788, 32766, 0),
           ("polvane", 29789, 32767, 6), ("polvane386", 29789, 32767, 6)]


def test_the_largest_counts(driver, session):
    """The page's memory holds the largest polylines: their passes run, and the program ends as it must."""
    for program, bound, count, expected in LARGEST:
        what = f"{program}, {bound} grown to {count}"
        keys = f" {bound}<Enter>{bound}<Enter>"
        if not open_page(driver, session.base, program, "?keys=" + urllib.parse.quote(keys, safe="")):
            continue
        driver.find_element(By.ID, "start").click()
        header = until(driver, "const row = window.polvane.text[0] || ''; return row.includes('points') && row", 30)
        check(f"{what}: the header shows the count", str(header).split()[:2] == [str(count), "points"], header)
        if expected == 0:
            check(f"{what}: passes run", until(driver, "return window.polvane.passes > 0", 60))
            type_keys(driver, " ")
        elif program == "polvane":  # its report waits for a key
            until(driver, "return window.polvane.waiting", 30)
            type_keys(driver, " ")
        status = status_after(driver, 60)
        check(f"{what}: ends with status {expected}", status == expected, f"status {status}")



def counters(driver):
    """The passes and the pictures put on the canvas, read at one moment."""
    return driver.execute_script("return [window.polvane.passes, window.polvane.pictures]")


def run_linked(driver, session, pace, keys):
    query = f"?mute&pace={pace}&keys=" + urllib.parse.quote(keys, safe="")
    if not open_page(driver, session.base, "polvane", query):
        return False
    driver.find_element(By.ID, "start").click()
    return check(f"polvane{query}: the passes run", passes_run(driver))


def test_pictures_only_when_they_change(driver, session):
    """A settled polyline is drawn again to the same pixels, pass after pass: once it has settled, no
    picture is put on the canvas. Paced slower than the frames, each pass of one that moves puts one."""
    if run_linked(driver, session, 0, "x15<Enter>20<Enter>"):
        seen = []  # (passes, pictures) each half second, until a second of many passes put none
        deadline = time.monotonic() + 30
        settled = False
        while not settled and time.monotonic() < deadline:
            seen.append(counters(driver))
            before = seen[-3] if len(seen) >= 3 else seen[0]
            settled = seen[-1][0] - before[0] >= 100 and seen[-1][1] == before[1]
            time.sleep(0.5)
        check("polvane: a settled polyline puts no picture on the canvas", settled,
              f"passes and pictures each half second: {seen[-6:]}")
    # The first passes of 165 points move it on each pass.
    if run_linked(driver, session, 30, "x150<Enter>150<Enter>"):
        until(driver, "return window.polvane.passes >= 5")
        passes_before, pictures_before = counters(driver)
        until(driver, "return window.polvane.passes >= 35")
        passes_after, pictures_after = counters(driver)
        passes, pictures = passes_after - passes_before, pictures_after - pictures_before
        # A pass made just before a reading may have its picture put just after it.
        check(f"polvane: at 30 passes a second, a picture a pass ({pictures} for {passes} passes)",
              passes >= 20 and abs(pictures - passes) <= 1)



def test_the_rate_follows_the_pace(driver, session):
    """The passes a second shown are counted afresh at a new pace, not mixed with the old pace's: a few
    seconds after full speed is left for 10 a second, the page shows 10, not thousands."""
    if not run_linked(driver, session, "max", "x15<Enter>20<Enter>"):
        return
    full = until(driver, "return document.getElementById('rate').textContent")
    figures = re.fullmatch(r"([1-9]\d{0,2}(?:,\d{3})*(?:\.\d)?) passes a second", full or "")
    # Two figures, the thousands grouped: 310,000 or 9.5, never 312,958 or 310000.
    two = figures and re.fullmatch(r"[1-9](\d0*|\.\d)?", figures[1].replace(",", ""))
    check(f"polvane: the passes a second shown at full speed, in two figures ({full!r})", two)
    choose_pace(driver, "10")
    shown = until(driver, "const t = document.getElementById('rate').textContent;"
                          "return /^(9(\\.\\d)?|10|11) passes a second$/.test(t) && t", 5)
    check("polvane: at a pace of 10, 10 passes a second shown within 5 s", shown,
          driver.find_element(By.ID, "rate").text)


TESTS = [test_polvane, test_pictures_only_when_they_change, test_the_rate_follows_the_pace, test_break_and_fullscreen,
         test_break_in_the_passes, test_polvane386, test_the_largest_counts]
