"""The keyboard alone: Tab to Start, Enter, a run typed to its end, focus on
"Run it again"; while it runs the screen keeps Tab and leaves the browser its
own keys, and once it ended Tab moves on again."""
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from checks import check
from page import key_leaves_title, open_page, passes_run, status_after, type_keys, until, waits_for_a_key

CTRL, SHIFT, ALT = {"ctrlKey": True}, {"shiftKey": True}, {"altKey": True}
# name, code, key, modifiers
BROWSER_KEYS = [("F5", "F5", "F5", {}), ("Ctrl+R", "KeyR", "r", CTRL), ("F6", "F6", "F6", {}),
                ("Ctrl+L", "KeyL", "l", CTRL), ("Alt+D", "KeyD", "d", ALT), ("Ctrl+F", "KeyF", "f", CTRL),
                ("F11", "F11", "F11", {}), ("F12", "F12", "F12", {}), ("Ctrl+=", "Equal", "=", CTRL),
                ("Ctrl++", "Equal", "+", {**CTRL, **SHIFT}), ("Ctrl+-", "Minus", "-", CTRL),
                ("Ctrl+0", "Digit0", "0", CTRL), ("Ctrl+Shift+I", "KeyI", "I", {**CTRL, **SHIFT})]
TAB = ("Tab", "Tab", "Tab", {})
# So many counts that the keys dispatched cannot reach the last.
LONG_RANGE = ("15", Keys.ENTER, "30000", Keys.ENTER)


def active(driver):
    return driver.execute_script("return document.activeElement && document.activeElement.id")


def prevented(driver, code, key, modifiers):
    """A key pressed on the focused screen: whether the page kept it from the browser."""
    return driver.execute_script("""
        const [code, key, modifiers] = arguments;
        const screen = document.getElementById('screen');
        const options = Object.assign({code, key, bubbles: true, cancelable: true}, modifiers);
        const down = new KeyboardEvent('keydown', options);
        screen.dispatchEvent(down);
        screen.dispatchEvent(new KeyboardEvent('keyup', options));
        return down.defaultPrevented;""", code, key, modifiers)


def tab_to_start(driver, most=40):
    """Tab presses from the page's heading until Start has the focus: how many, or None; and the ids of
    what had the focus on the way."""
    # A click on the heading, as a person's, moves where Tab goes on from: before Start, whatever the
    # page focused itself.
    driver.find_element(By.TAG_NAME, "h1").click()
    passed = []
    for presses in range(most):
        type_keys(driver, Keys.TAB)
        if active(driver) == "start":
            return presses + 1, passed
        passed.append(active(driver))
    return None, passed


def test_keyboard_alone(driver, session):
    if not open_page(driver, session.base, "polvane"):
        return
    presses, passed = tab_to_start(driver)
    if not check(f"keyboard: Tab reaches Start ({presses} presses)", presses, f"the focus is on {active(driver)!r}"):
        return
    # Before a run the screen takes no keys: a stop there would only be one more on the way to Start.
    check("keyboard: before Start, Tab does not stop at the screen", "screen" not in passed, f"it went by {passed}")
    type_keys(driver, Keys.ENTER)
    if not check("keyboard: Enter starts it", waits_for_a_key(driver)):
        return
    check("keyboard: a key leaves the title", key_leaves_title(driver), f"the focus is on {active(driver)!r}")
    type_keys(driver, *LONG_RANGE)
    if not check("keyboard: the typed range starts the passes", passes_run(driver)):
        return
    check("keyboard: the screen has the focus while it runs", active(driver) == "screen", f"{active(driver)!r}")
    for name, code, key, modifiers in BROWSER_KEYS:
        check(f"keyboard: while it runs, the browser keeps {name}", not prevented(driver, code, key, modifiers))
    check("keyboard: while it runs, the screen keeps Tab", prevented(driver, *TAB[1:]))
    type_keys(driver, Keys.TAB)
    check("keyboard: and Tab leaves the focus on it", active(driver) == "screen", f"on {active(driver)!r}")
    type_keys(driver, " ")
    status = status_after(driver)
    check("keyboard: Space ends it, status 0", status == 0, f"status {status}")
    check("keyboard: at the end the focus is on Run it again",
          until(driver, "return document.activeElement.id === 'again'", 3), f"on {active(driver)!r}")
    driver.execute_script("document.getElementById('screen').focus()")
    check("keyboard: once it ended, the screen leaves Tab to the browser", not prevented(driver, *TAB[1:]))
    type_keys(driver, Keys.TAB)
    check("keyboard: and Tab moves the focus off the screen", active(driver) != "screen", f"on {active(driver)!r}")


TESTS = [test_keyboard_alone]
