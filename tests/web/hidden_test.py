"""A tab put behind another: the passes wait while the page is hidden and go
on once it is shown again."""
import time

from checks import check
from page import passes_during, reach

HIDDEN_FOR = 4  # seconds; timers in a hidden tab run about once a second


def test_hidden_tab(driver, session):
    for program in ["polvane", "polvane386"]:
        if reach(driver, session.base, program, "passes"):
            hide_and_show(driver, program)


def hide_and_show(driver, program):
    # The page's own record of itself while hidden: a test's script cannot run in a tab behind another
    # without bringing it to the front.
    driver.execute_script("""
        const log = window.hiddenLog = [];
        const note = () => log.push([performance.now(), document.hidden, window.polvane.passes]);
        document.addEventListener('visibilitychange', note);
        setInterval(note, 200);""")
    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    time.sleep(HIDDEN_FOR)
    driver.close()
    driver.switch_to.window(first)
    log = driver.execute_script("return window.hiddenLog")
    hidden = [entry for entry in log if entry[1]]
    if not check(f"{program}: a tab in front hides the page", hidden, f"document.hidden never true in {len(log)} notes"):
        return
    # What a pass under way when the tab went behind still adds is no pass after it.
    settled = [entry for entry in hidden if entry[0] >= hidden[0][0] + 500]
    span = (settled[-1][0] - settled[0][0]) / 1000 if settled else 0
    counts = sorted({entry[2] for entry in settled})
    check(f"{program}: the passes wait while it is hidden ({span:.1f} s seen)", span >= 2 and len(counts) == 1,
          f"passes {counts}")
    shown = not driver.execute_script("return document.hidden")
    passes = passes_during(driver, 1)
    check(f"{program}: shown again, the passes go on ({passes} in 1 s)", shown and passes > 0)


TESTS = [test_hidden_tab]
