"""The pages where the browser gives them no shared memory: the program then
runs on the page's thread, and must be the same in everything as on a thread
of its own. The site is served without the isolation headers and without its
service worker's script, so no page can be isolated, and tests of the other
groups run there as they stand; the page each leaves must have run the code
for the page's thread. And the line that says which way a page runs, and why,
with each cause of no shared memory taken away in turn."""
import copy

import browser
import site_server  # found through browser's path
import accessibility_test
import hidden_test
import keyboard_test
import link_test
import screen_test
import touch_test
from selenium.webdriver.common.by import By

from checks import check
from page import STATES, STEPS, open_page, page_state, reach, start, status_after, until, waits_for_a_key

REFUSED = {"/service_worker.js"}
ON_A_THREAD = "Runs on a thread of its own."
ON_THE_PAGE = "Runs on the page's thread: "
NO_SHARED_MEMORY = ON_THE_PAGE + "this browser has no shared memory (no SharedArrayBuffer), though the page is isolated."

# Another machine's name for this one: no secure context, as a phone on the same network has the page.
OTHER_MACHINE = ["--host-resolver-rules=MAP polvane.test 127.0.0.1",
                 "--disable-features=HttpsUpgrades,HttpsFirstBalancedModeAutoEnable"]
# how the page is had, how it is served, the browser's arguments, the host, a script that takes something
# away, what the way's line must say, and the code it must load
WAYS = [("isolated by the server's headers", "isolated", [], "127.0.0.1", "", ON_A_THREAD, "polvane.wasm"),
        # the page's head asks for the code early in a script of its own, which such a policy refuses
        ("isolated, under a policy that refuses inline scripts", "policed", [], "127.0.0.1", "", ON_A_THREAD,
         "polvane.wasm"),
        ("without SharedArrayBuffer", "plain", [], "127.0.0.1", "delete window.SharedArrayBuffer;",
         NO_SHARED_MEMORY, "polvane-single.wasm"),
        ("without a service worker", "plain", [], "127.0.0.1", "delete Navigator.prototype.serviceWorker;",
         ON_THE_PAGE + "the server sent no isolation headers, and this browser gives the page no service worker to "
         "add them (a private window may not), so the browser gives it no shared memory.", "polvane-single.wasm"),
        ("without the service worker's script", "refused", [], "127.0.0.1", "",
         ON_THE_PAGE + "neither the server's headers nor the site's service worker isolated the page, so the "
         "browser gives it no shared memory.", "polvane-single.wasm"),
        ("without a secure context", "plain", OTHER_MACHINE, "polvane.test", "",
         ON_THE_PAGE + "served over plain HTTP from another machine, so the browser gives it no shared memory.",
         "polvane-single.wasm")]
SERVED = {"isolated": {"isolated": True}, "plain": {"isolated": False},
          "policed": {"isolated": True, "policy": "script-src 'self' 'wasm-unsafe-eval'"},
          "refused": {"isolated": False, "refused": REFUSED}}


def way_told(driver):
    return driver.execute_script("const line = document.getElementById('way');"
                                 "return line.hidden ? '' : line.textContent")


def code_loaded(driver):
    """The names of the .wasm files the page loaded."""
    return driver.execute_script("return performance.getEntriesByType('resource').map((entry) => entry.name)"
                                 ".filter((name) => name.endsWith('.wasm')).map((name) => name.split('/').pop())")


def test_the_way_told(driver, session):
    """Each page says which way it runs, and why where that is the page's thread, and it runs that way."""
    for what, served, extra, host, script, said, code in WAYS:
        server = site_server.serve_in_background(session.site, **SERVED[served])
        chromium = browser.headless_chromium(extra=extra)
        try:
            if script:
                chromium.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
            if not open_page(chromium, f"http://{host}:{server.server_address[1]}", "polvane"):
                continue
            told = until(chromium, "return document.getElementById('way').textContent === arguments[0]", 5, said)
            check(f"{what}: the page says {said!r}", told, f"it says {way_told(chromium)!r}")
            check(f"{what}: the page loads {code}", code_loaded(chromium) == [code], str(code_loaded(chromium)))
            check(f"{what}: the program starts", start(chromium))
        finally:
            chromium.quit()
            server.shutdown()
            server.server_close()


def test_run_it_again(driver, session):
    """A run after one that ended, without a reload, goes from the title to its end as the first did."""
    if not reach(driver, session.base, "polvane", "ended"):
        return
    driver.find_element(By.ID, "again").click()
    if not check("run it again: at the title", waits_for_a_key(driver), f"state {page_state(driver)}"):
        return
    for step in STATES[STATES.index("title") + 1:]:
        if not check(f"run it again: reaches the {step}", STEPS[step](driver), f"state {page_state(driver)}"):
            return
    check("run it again: ends with status 0", status_after(driver) == 0, f"state {page_state(driver)}")


def on_the_page_thread(test):
    """The test against the site served so that no page can be isolated; then a check that the page it left
    ran on the page's thread."""
    def run(driver, session):
        server = site_server.serve_in_background(session.site, isolated=False, refused=REFUSED)
        served = copy.copy(session)
        served.base = f"http://127.0.0.1:{server.server_address[1]}"
        try:
            test(driver, served)
            if driver.current_url.startswith(served.base):
                loaded = code_loaded(driver)
                check(f"{test.__name__}: on the page's thread", way_told(driver).startswith(ON_THE_PAGE) and
                      len(loaded) == 1 and loaded[0].endswith("-single.wasm"),
                      f"the page says {way_told(driver)!r} and loaded {loaded}")
        finally:
            server.shutdown()
            server.server_close()
    run.__name__ = f"{test.__name__}_on_the_page_thread"
    return run


TESTS = [test_the_way_told, *map(on_the_page_thread, [
    test_run_it_again, *screen_test.TESTS, link_test.test_keys_reproduce_the_recorder, link_test.test_keys_that_wait,
    link_test.test_link_to_this_run, link_test.test_pace_holds_the_passes,
    touch_test.test_phone_taps, accessibility_test.test_polvane_spoken, accessibility_test.test_header_heard_as_printed,
    keyboard_test.test_keyboard_alone, hidden_test.test_hidden_tab])]
