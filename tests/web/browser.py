"""What the web test and the web benchmark share: the site served on a free
port of 127.0.0.1, and Debian's Chromium, headless, driven by chromedriver."""
import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
import site_server  # noqa: E402


def serve(site, isolated=True):
    """The site on a free port, with the headers that isolate its pages, or without (their service worker's)."""
    return site_server.serve_in_background(site, isolated)


def have_chromium():
    return bool(shutil.which("chromium") and shutil.which("chromedriver"))


class SeleniumKeys:
    """Keys for a driver that selenium drives: each driver has send_keys_to_page, a BiDi one its own."""

    def send_keys_to_page(self, *keys):
        """Each key pressed and let go where the page has the focus."""
        ActionChains(self).send_keys(*keys).perform()


class Chromium(SeleniumKeys, webdriver.Chrome):
    """Chrome that removes its own profile when it quits."""

    def __init__(self, profile, **arguments):
        self.profile = profile
        super().__init__(**arguments)

    def set_viewport(self, width, height, ratio, mobile=False):
        """The page laid out as on a device of that size and pixel ratio, a phone's browser or a desktop's."""
        self.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                             {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})

    def quit(self):
        try:
            super().quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


WINDOW = (1280, 1024)  # CSS px: a desktop's window, the same in every engine


def headless_chromium(width=WINDOW[0], height=WINDOW[1], extra=()):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    profile = tempfile.mkdtemp(prefix="polvane-chromium-")
    arguments = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
                 f"--window-size={width},{height}", "--disable-dev-shm-usage",
                 # The start control is what lets a person's browser make sound; a script's click is no
                 # person's, so the browser is told to allow it.
                 "--autoplay-policy=no-user-gesture-required", *extra]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")
    for argument in arguments:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return Chromium(profile, service=Service(shutil.which("chromedriver")), options=options)
