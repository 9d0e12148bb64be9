#!/usr/bin/python3
"""Both web pages in headless Chromium, as a person would use them, and the
tests that need no Chromium in Firefox ESR and WebKitGTK too: each test in a
fresh browser, against the site served on 127.0.0.1.

    web_test.py BIN_DIR SITE_DIR AXE_JS [GROUP...]

BIN_DIR has the recorder that makes the expected pictures, AXE_JS is axe-core's
axe.min.js; GROUP names the modules to run in Chromium (screen, touch, ...) or
an engine to run engines_test's tests in (firefox, webkit), all by default.
"""
import contextlib
import copy
import importlib
import os
import shutil
import sys
import tempfile
import traceback

from selenium.common.exceptions import WebDriverException

import browser
import engines
import engines_test
from checks import check, counts, summary

GROUPS = ["screen", "touch", "layout", "phone", "keyboard", "accessibility", "hidden", "link", "controls", "site", "single"]
ENGINE_GROUPS = list(engines.ENGINES)


class Session:
    """What every test gets: where the tools and the site are, and fresh browsers."""

    def __init__(self, bin_dir, site, axe, base, work):
        self.bin_dir, self.site, self.axe, self.base, self.work = bin_dir, site, axe, base, work
        # The environment of a sound server the browser plays to, where it has one of ours.
        self.sound = None

    @contextlib.contextmanager
    def browser(self, launch):
        driver = launch()
        try:
            yield driver
        finally:
            driver.quit()


def run(group, tests, session, launch):
    """Each test with a browser of its own, from launch()."""
    for test in tests:
        print(f"== {group}: {test.__name__}")
        try:
            with session.browser(launch) as driver:
                test(driver, session)
        except WebDriverException as error:
            check(f"{test.__name__}: the browser", False, str(error).splitlines()[0])
        except Exception:
            check(f"{test.__name__}: runs to its end", False, traceback.format_exc())


def run_in_engine(engine, session):
    lacking = engines.missing(engine)
    if not check(f"{engine}: installed", not lacking, f"no {', '.join(lacking)}: ./dev.sh web test installs them"):
        return
    try:
        with engines.display_and_sound() as environment:
            heard = copy.copy(session)
            heard.sound = environment
            run(engine, engines_test.TESTS, heard, lambda: engines.ENGINES[engine](environment))
    except WebDriverException as error:
        check(f"{engine}: a display and a sound server", False, str(error).splitlines()[0])


def main():
    bin_dir, site, axe = sys.argv[1:4]
    groups = sys.argv[4:] or GROUPS + ENGINE_GROUPS
    if not browser.have_chromium():
        print("chromium or chromedriver missing: ./dev.sh installs them")
        return 77
    work = tempfile.mkdtemp()
    server = browser.serve(site)
    session = Session(bin_dir, os.path.abspath(site), axe, f"http://127.0.0.1:{server.server_address[1]}", work)
    try:
        for group in groups:
            if group in engines.ENGINES:
                run_in_engine(group, session)
            else:
                run(group, importlib.import_module(f"{group}_test").TESTS, session, browser.headless_chromium)
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(summary())
    return 1 if counts["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
