"""The tests that need no Chromium of their own, run in each other engine
too: the screens, tone, keys and Break against the recorder's pictures, a
run typed from a link, each way a run ends and the words for it, the focus
ring around the picture, and the site kept by its service worker once the
server has gone."""
import re
import urllib.parse

from selenium.webdriver.common.by import By

import link_test
import phone_test
import screen_test
from checks import check
from page import open_page, type_keys, until, waits_for_a_line
from site_test import PROGRAMS, kept, runs_as_recorded
from single_test import ON_A_THREAD, NO_SHARED_MEMORY, code_loaded, way_told
from browser import serve


def break_then_key(driver):
    waits_for_a_line(driver)
    driver.find_element(By.ID, "break").click()
    driver.find_element(By.ID, "screen").click()
    type_keys(driver, "k")


# program, the keys a link types, what is done then, and what the page says of the end
ENDINGS = [("polvane", " 15<Enter>40<Enter>x ", None, "ended normally"),
           ("polvane", "x", break_then_key, "stopped by a break"),
           ("polvane386", " 29790<Enter>29790<Enter>", None, "stopped: overflow (error 6)")]


def test_the_way(driver, session):
    """An engine that gives the isolated page shared memory runs the program on a thread of its own; one that
    does not runs it on the page's thread, and says why."""
    if not open_page(driver, session.base, "polvane"):
        return
    said, code = (ON_A_THREAD, "polvane.wasm") if driver.shares_memory else (NO_SHARED_MEMORY, "polvane-single.wasm")
    told = until(driver, "return document.getElementById('way').textContent === arguments[0]", 5, said)
    check(f"the page says {said!r}", told, f"it says {way_told(driver)!r}")
    check(f"the page loads {code}", code_loaded(driver) == [code], str(code_loaded(driver)))


def test_endings(driver, session):
    for program, keys, then, words in ENDINGS:
        if not open_page(driver, session.base, program, "?mute&keys=" + urllib.parse.quote(keys, safe="")):
            continue
        driver.find_element(By.ID, "start").click()
        if then:
            then(driver)
        said = until(driver, "return window.polvane.status !== null && document.getElementById('ending').textContent",
                     30)
        check(f"{program} {keys!r}: the page says \"{program} {words}.\"", said == f"{program} {words}.", said)


def test_offline(driver, session):
    """With no way to tell this browser it has no network, the server itself is stopped: the service worker
    serves the site."""
    server = serve(session.site)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    try:
        if not open_page(driver, base, "polvane386"):
            return
        if not check("offline: the service worker keeps the site", kept(driver)):
            return
    finally:
        server.shutdown()
        server.server_close()
    for program in PROGRAMS:
        runs_as_recorded(driver, session, base, program, "with the server stopped")
    version = driver.find_element(By.ID, "version").text
    check("offline: the page says which version it runs", re.fullmatch(r"polvane386 \d+\.\d+\.\d+", version), version)
    driver.get(f"{base}/index.html")
    check("offline: the index opens",
          driver.execute_script("return document.querySelector('a[href=\"polvane386.html\"]') !== null"))


TESTS = [test_the_way, *screen_test.TESTS, link_test.test_keys_reproduce_the_recorder, link_test.test_keys_that_wait,
         link_test.test_link_to_this_run, test_endings,
         phone_test.test_ring_outside_the_picture, test_offline]
