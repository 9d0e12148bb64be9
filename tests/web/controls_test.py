"""Every control clicked in every state of a run, loading included: none
makes the page log an error."""
import time

from selenium.common.exceptions import ElementClickInterceptedException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.select import Select

from checks import check
from page import STATES, console_errors, emulate, emulate_touch, reach, tap, touch_keys, until

# Those that leave the state as it is come first, then those that move it on; a control hidden or
# disabled when its turn comes is not clicked, as a person could not. Keys shows the on-screen keys on
# a desktop and hides them on a phone, so they come after it and again after it is pressed once more.
TOUCH_KEYS = ["1", "0", "-", "Backspace", "Esc", "Enter", "Next", "Space", "Break"]
CONTROLS = ["#fullscreen", "#pace", "#pixels", "#pixels", "#mute", "#mute", "#phone-keyboard", "#keys-toggle", *TOUCH_KEYS,
            "#keys-toggle", *TOUCH_KEYS, "#break", "#again", "#start"]
SLOW_NETWORK = {"offline": False, "latency": 20, "downloadThroughput": 40000, "uploadThroughput": 40000}


def find(driver, control):
    if control.startswith("#"):
        found = driver.find_elements(By.ID, control[1:])
        return found[0] if found else None
    return touch_keys(driver).get(control)


def click_all(driver, phone):
    """The controls clicked (tapped on a phone), and those shown and enabled that something else covers."""
    clicked, covered = [], []
    for control in CONTROLS:
        element = find(driver, control)
        if element is None or not element.is_displayed() or not element.is_enabled():
            continue
        try:
            if control == "#pace":
                Select(element).select_by_value("50")
            elif control == "#pixels":
                # The other each time, so that two clicks leave it as it was.
                select = Select(element)
                select.select_by_value("fill" if select.first_selected_option.get_attribute("value") == "whole"
                                       else "whole")
            elif phone:
                tap(driver, element)
            else:
                element.click()
            if control == "#fullscreen":
                # Fullscreen shows the screen alone: out of it again, as with Esc, for the other controls.
                until(driver, "return document.fullscreenElement !== null", 3)
                driver.execute_script("if (document.fullscreenElement) document.exitFullscreen()")
                until(driver, "return document.fullscreenElement === null", 3)
            clicked.append(control)
        except ElementClickInterceptedException as error:
            covered.append(f"{control} ({error.msg.split('Other element would receive the click: ')[-1]})")
    time.sleep(0.5)
    return clicked, covered


def clicks(driver, state, phone=False):
    clicked, covered = click_all(driver, phone)
    errors = console_errors(driver)
    where = f"{'phone' if phone else 'desktop'}, {state}"
    check(f"controls: {where}, clicking {' '.join(clicked)} logs no error", clicked and not errors, f"{errors}")
    check(f"controls: {where}, no control shown is covered", not covered, "; ".join(covered))


def test_controls_while_loading(driver, session):
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", SLOW_NETWORK)
    driver.get(f"{session.base}/polvane.html")
    loading = until(driver, "return document.getElementById('start').disabled &&"
                    "/Loading/.test(document.getElementById('loading').textContent)", 5)
    if check("controls: the page is seen loading", loading):
        clicks(driver, "loading")
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {**SLOW_NETWORK, "downloadThroughput": -1,
                                                                 "uploadThroughput": -1, "latency": 0})
    check("controls: then it loads",
          until(driver, "return !document.getElementById('start').disabled || window.polvane.running", 30))


def test_controls_in_each_state(driver, session):
    for phone in [False, True]:
        if phone:
            emulate(driver, 390, 844, 3, mobile=True)
            emulate_touch(driver)
        for state in STATES:
            if reach(driver, session.base, "polvane", state):
                clicks(driver, state, phone)


TESTS = [test_controls_while_loading, test_controls_in_each_state]
